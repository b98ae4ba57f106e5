#pragma once
// Object templates: a tree of objects authored as data, cloned on instantiation.
#include "engine/core/GameObject.h"

#include <memory>
#include <string>

namespace Engine {

class Template {
public:
    Template(std::string path, std::unique_ptr<GameObject> prototype)
        : _path(std::move(path)), _prototype(std::move(prototype)) {}

    const std::string& Path() const { return _path; }
    /// The inert prototype (never active, in no scene). Read it, never change it at run time.
    const GameObject& Prototype() const { return *_prototype; }

private:
    std::string _path;
    std::unique_ptr<GameObject> _prototype;
};

}  // namespace Engine
