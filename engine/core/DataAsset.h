#pragma once
// Data assets: shared, immutable-at-run-time configuration loaded once per path and compared by identity.
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <string>

namespace Engine {

class DataAsset : public Object {
public:
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    static void Reflect(TypeBuilder<DataAsset>& t);

    /// Path relative to the assets folder, as it was loaded.
    const std::string& AssetPath() const { return _assetPath; }

private:
    friend struct AssetLoader;
    std::string _assetPath;
};

}  // namespace Engine
