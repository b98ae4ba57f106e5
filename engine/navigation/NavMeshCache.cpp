/*
 * Turns a baked navigation mesh into bytes or a file and back, so a mesh is built only when no
 * usable cached one exists. The format is a fixed 32-byte header followed by the raw Detour tile.
 * Loading by file or by span ends in one Deserialize, whose checks run from cheapest and most
 * basic to most specific; the tile is handed to Detour only after they all pass. The load-or-build
 * entry point computes the scene's key, tries the file, and on any other outcome than Loaded
 * builds and saves a new mesh.
 */
#include "engine/navigation/NavMeshCache.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/detail/Hash.h"
#include "engine/navigation/detail/MeshData.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>

namespace Engine::Navigation {
namespace {

constexpr std::uint32_t Magic = 0x4d56414e;  // "NAVM" in the file
constexpr std::uint16_t FormatVersion = 1;

struct Header {
    std::uint32_t magic;
    std::uint16_t formatVersion;
    std::uint16_t detourVersion;
    std::uint64_t key;
    std::uint64_t checksum;  // of the tile bytes that follow
    std::uint32_t tileSize;
    std::uint32_t reserved;
};
// The fields add up to 4+2+2+8+8+4+4 = 32 bytes, so there is no padding between them. The header
// is copied to and from the file as raw memory: a changed field or order needs a new
// FormatVersion, or old files would be misread.
static_assert(sizeof(Header) == 32);

// Size the tile must have for the counts in its own header; Detour trusts those counts blindly.
long long ExpectedTileSize(const dtMeshHeader& h) {
    // A negative count gives -1, which can never equal a real byte count, so the caller's
    // comparison rejects the tile.
    if (h.polyCount < 0 || h.vertCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0) {
        return -1;
    }
    // Rounds a size up to a multiple of 4, as each section of a tile is padded: 5 gives 8 and 8
    // stays 8. The sums use long long because a large count from a file times an element size
    // could overflow an int.
    auto align4 = [](long long x) { return (x + 3) & ~3ll; };
    return align4(sizeof(dtMeshHeader)) + align4(12ll * h.vertCount) +
           align4(1ll * sizeof(dtPoly) * h.polyCount) + align4(1ll * sizeof(dtLink) * h.maxLinkCount) +
           align4(1ll * sizeof(dtPolyDetail) * h.detailMeshCount) + align4(12ll * h.detailVertCount) +
           align4(4ll * h.detailTriCount) + align4(1ll * sizeof(dtBVNode) * h.bvNodeCount) +
           align4(1ll * sizeof(dtOffMeshConnection) * h.offMeshConCount);
}

CacheLoad Fail(CacheStatus status) {
    return {NavMesh(), status};
}

// "<file>.<process id>.<writer number>.tmp": unique among the processes and threads saving at once.
std::filesystem::path UniqueTemporaryName(const std::filesystem::path& file) {
    // The counter is shared by all threads of the process and fetch_add hands each caller a
    // different number. For "a.navmesh" in process 412 the first name is "a.navmesh.412.0.tmp" and
    // the next "a.navmesh.412.1.tmp". Appending to the full path keeps the temporary in the
    // target's directory.
    static std::atomic<std::uint64_t> writers{0};
    std::filesystem::path temp = file;
    temp += fmt::format(".{}.{}.tmp", static_cast<long>(::getpid()), writers.fetch_add(1));
    return temp;
}

// `source` names where the bytes came from in the one error line a rejection logs.
CacheLoad Deserialize(std::span<const std::uint8_t> bytes, std::uint64_t expectedKey,
                      const std::string& source);

}  // namespace

const char* ToString(CacheStatus status) {
    switch (status) {
        case CacheStatus::Loaded:
            return "loaded";
        case CacheStatus::Missing:
            return "missing";
        case CacheStatus::Stale:
            return "stale";
        case CacheStatus::Corrupt:
            return "corrupt";
    }
    return "?";
}

std::vector<std::uint8_t> SerializeNavMesh(const NavMesh& mesh) {
    const Detail::MeshData* data = mesh.Internal().get();
    const dtMeshTile* tile = data ? data->Tile() : nullptr;
    // An empty mesh, or one without tile data, gives no bytes at all rather than a bare header;
    // SaveNavMesh relies on this to refuse it.
    if (!tile || !tile->data || tile->dataSize <= 0) return {};
    const auto tileSize = static_cast<size_t>(tile->dataSize);
    Header header{Magic,
                  FormatVersion,
                  static_cast<std::uint16_t>(DT_NAVMESH_VERSION),
                  data->key,
                  Detail::HashBytes({tile->data, tileSize}),
                  static_cast<std::uint32_t>(tileSize),
                  0};
    std::vector<std::uint8_t> bytes(sizeof(Header) + tileSize);
    std::memcpy(bytes.data(), &header, sizeof(Header));
    std::memcpy(bytes.data() + sizeof(Header), tile->data, tileSize);
    return bytes;
}

CacheLoad DeserializeNavMesh(std::span<const std::uint8_t> bytes, std::uint64_t expectedKey) {
    return Deserialize(bytes, expectedKey, "navmesh cache");
}

namespace {

CacheLoad Deserialize(std::span<const std::uint8_t> bytes, std::uint64_t expectedKey,
                      const std::string& source) {
    Header header{};
    if (bytes.size() < sizeof(Header)) {
        Log::Error("{}: {} bytes is too short to be a navigation mesh", source, bytes.size());
        return Fail(CacheStatus::Corrupt);
    }
    // Copied out rather than cast in place, since a byte span need not be aligned for the header's
    // 64-bit fields.
    std::memcpy(&header, bytes.data(), sizeof(Header));
    if (header.magic != Magic) {
        Log::Error("{}: not a navigation mesh (bad magic 0x{:08x})", source, header.magic);
        return Fail(CacheStatus::Corrupt);
    }
    // Tested before size, checksum and key, because the meaning of those fields depends on the
    // format version. A file from another version is therefore reported as Stale and not as
    // Corrupt.
    if (header.formatVersion != FormatVersion || header.detourVersion != DT_NAVMESH_VERSION) {
        Log::Error("{}: stale, written by format {}/{} (this build reads {}/{}); rebuild it", source,
                   header.formatVersion, header.detourVersion, FormatVersion, DT_NAVMESH_VERSION);
        return Fail(CacheStatus::Stale);
    }
    const std::span<const std::uint8_t> tile = bytes.subspan(sizeof(Header));
    if (tile.size() != header.tileSize) {
        Log::Error("{}: truncated or padded ({} data bytes, header says {})", source, tile.size(),
                   header.tileSize);
        return Fail(CacheStatus::Corrupt);
    }
    // The checksum covers the tile bytes only, not the header. It comes before the key test, so
    // damaged tile data reads as Corrupt even when the key is outdated too.
    if (Detail::HashBytes(tile) != header.checksum) {
        Log::Error("{}: damaged (checksum mismatch over {} bytes)", source, tile.size());
        return Fail(CacheStatus::Corrupt);
    }
    if (header.key != expectedKey) {
        Log::Error("{}: stale (built for key {:016x}, the scene now has {:016x}); rebuild it", source,
                   header.key, expectedKey);
        return Fail(CacheStatus::Stale);
    }
    dtMeshHeader tileHeader{};
    // The tile size came from the cache, so it must be shown to hold a dtMeshHeader before one is
    // copied out of it.
    if (tile.size() < sizeof(dtMeshHeader)) {
        Log::Error("{}: mesh data of {} bytes is too short", source, tile.size());
        return Fail(CacheStatus::Corrupt);
    }
    std::memcpy(&tileHeader, tile.data(), sizeof(dtMeshHeader));
    // A matching checksum proves only that the bytes are those that were written. The counts must
    // also add up to the exact tile size, since Detour places its arrays by them and would read
    // past the end otherwise.
    if (tileHeader.magic != DT_NAVMESH_MAGIC || tileHeader.version != DT_NAVMESH_VERSION ||
        ExpectedTileSize(tileHeader) != static_cast<long long>(tile.size())) {
        Log::Error("{}: mesh data does not match its own header", source);
        return Fail(CacheStatus::Corrupt);
    }
    // The span belongs to the caller and may be gone after this call, so the mesh gets its own
    // block, taken from Detour's allocator. Nothing below frees it: ownership goes along with the
    // call to CreateMeshData.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (!copy) {
        Log::Error("{}: out of memory for {} bytes", source, tile.size());
        return Fail(CacheStatus::Corrupt);
    }
    std::memcpy(copy, tile.data(), tile.size());
    auto data = Detail::CreateMeshData(copy, static_cast<int>(tile.size()), header.key, source.c_str());
    if (!data) return Fail(CacheStatus::Corrupt);
    return {NavMesh(std::move(data)), CacheStatus::Loaded};
}

}  // namespace

bool SaveNavMesh(const NavMesh& mesh, const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = SerializeNavMesh(mesh);
    if (bytes.empty()) {
        Log::Error("navmesh cache: nothing to save to {} (empty mesh)", file.string());
        return false;
    }
    std::error_code ec;
    // The error code is not examined here; if the directory could not be made, opening the
    // temporary file fails and is reported there.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Write beside the target under a name of this writer's own and rename, so a crash mid-write never
    // leaves a half file behind and two writers (processes or threads) never write into one temporary.
    const std::filesystem::path temp = UniqueTemporaryName(file);
    {
        // The inner scope closes the stream before the rename, as a file renamed earlier could
        // appear under its final name with bytes still in the buffer.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Log::Error("navmesh cache: could not write {}", temp.string());
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Log::Error("navmesh cache: could not replace {}: {}", file.string(), ec.message());
        // The message is logged first because this call overwrites the same error code.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

CacheLoad LoadNavMesh(const std::filesystem::path& file, std::uint64_t expectedKey) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened is the normal first run, so it is reported as Missing without
    // an error line.
    if (!in) return Fail(CacheStatus::Missing);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Error("navmesh cache: could not read {}", file.string());
        return Fail(CacheStatus::Corrupt);
    }
    // An empty file arrives here as an empty vector and is rejected as too short.
    return Deserialize(bytes, expectedKey, "navmesh cache " + file.string());
}

CacheLoad LoadOrBuildNavMesh(const std::filesystem::path& file, const NavGeometry& geometry,
                             const BuildSettings& settings) {
    CacheLoad load = LoadNavMesh(file, ComputeNavMeshKey(geometry, settings));
    if (load.status == CacheStatus::Loaded) return load;
    // Only the mesh is replaced and the status is kept, so a stale cache returns Stale together
    // with a freshly built mesh. Callers should test the mesh itself to learn whether they have
    // one.
    load.mesh = BuildNavMesh(geometry, settings);
    // A failed build is not written, and a failed save is only logged: the built mesh is still
    // returned.
    if (load.mesh) SaveNavMesh(load.mesh, file);
    return load;
}

}  // namespace Engine::Navigation
