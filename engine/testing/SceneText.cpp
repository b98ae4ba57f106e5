/*
 * Wraps ready-made JSON object texts into one scene text without parsing them; no objects give
 * {"objects": []}.
 */
#include "engine/testing/SceneText.h"

namespace Engine::Testing {

std::string SceneOf(std::initializer_list<std::string> objects) {
    std::string text = R"({"objects": [)";
    bool first = true;
    for (const std::string& o : objects) {
        if (!first) text += ", ";
        text += o;
        first = false;
    }
    return text + "]}";
}

}  // namespace Engine::Testing
