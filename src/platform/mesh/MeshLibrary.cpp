#include "platform/mesh/MeshLibrary.h"

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "platform/core/Debug.h"
#include "platform/core/TextFile.h"
#include "platform/data/Assets.h"
#include "platform/data/GltfFile.h"
#include "platform/math/Mathf.h"

namespace engine {

namespace {

// How finely round shapes are cut. The full detail is enough at battle
// distance; the low one is for objects a few pixels across and for shadow
// casters, where CPU renderers pay for every vertex and triangle.
struct Detail {
    int segments;  // around the axis
    int rings;     // from pole to pole of a sphere (even)
};
constexpr Detail kFullDetail{12, 8};
constexpr Detail kLowDetail{8, 4};
// For objects a few pixels across, whose outline a hexagon already matches
// to within a pixel.
constexpr Detail kTinyDetail{6, 4};

// The names under which the coarser copies of a primitive are kept.
constexpr std::string_view kLowSuffix = "#low";
constexpr std::string_view kTinySuffix = "#tiny";

void AddVertex(Mesh& mesh, Vector3 position, Vector3 normal, Vector2 uv) {
    mesh.vertices.push_back({position, normal, uv});
}

void AddQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

Mesh MakeCube() {
    Mesh mesh;
    // One face per axis direction, each with its own vertices for flat normals.
    const Vector3 normals[6] = {Vector3::right(), Vector3::left(),    Vector3::up(),
                                Vector3::down(),  Vector3::forward(), Vector3::back()};
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::right() : Vector3::up();
        Vector3 v = Vector3::Cross(n, u);
        auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            Vector3 p = (n + u * c[0] + v * c[1]) * 0.5f;
            AddVertex(mesh, p, n, Vector2((c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f));
        }
        AddQuad(mesh, base, base + 1, base + 2, base + 3);
    }
    return mesh;
}

// A surface of revolution about Y from a profile of (radius, height) points
// with the normals of the profile (in the radial plane: radial, up).
Mesh Revolve(const std::vector<Vector2>& profile, const std::vector<Vector2>& normals,
             Detail detail) {
    Mesh mesh;
    const int segments = detail.segments;
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s <= segments; ++s) {
            float angle = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            float cs = std::cos(angle), sn = std::sin(angle);
            Vector3 p(profile[r].x * cs, profile[r].y, profile[r].x * sn);
            Vector3 n = Vector3(normals[r].x * cs, normals[r].y, normals[r].x * sn).normalized();
            AddVertex(mesh, p, n,
                      Vector2(static_cast<float>(s) / static_cast<float>(segments),
                              static_cast<float>(r) / static_cast<float>(rows - 1)));
        }
    }
    // A band touching a pole (radius 0) is a fan: the other half of each quad
    // would be a triangle of no area that still costs a CPU renderer its setup.
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r) {
        const bool lowPole = std::fabs(profile[r].x) < 1e-6f;
        const bool highPole = std::fabs(profile[r + 1].x) < 1e-6f;
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a =
                static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            if (lowPole) {
                AddTriangle(mesh, a, a + stride + 1, a + stride);
            } else if (highPole) {
                AddTriangle(mesh, a, a + 1, a + stride + 1);
            } else {
                AddQuad(mesh, a, a + 1, a + stride + 1, a + stride);
            }
        }
    }
    return mesh;
}

// A flat cap (or ring) at height y facing up or down.
void AddDisc(Mesh& mesh, float y, float inner, float outer, bool up, Detail detail) {
    Vector3 n = up ? Vector3::up() : Vector3::down();
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const int segments = detail.segments;
    for (int s = 0; s <= segments; ++s) {
        float angle = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        float cs = std::cos(angle), sn = std::sin(angle);
        AddVertex(mesh, Vector3(cs * inner, y, sn * inner), n,
                  Vector2(0.5f + cs * inner, 0.5f + sn * inner));
        AddVertex(mesh, Vector3(cs * outer, y, sn * outer), n,
                  Vector2(0.5f + cs * outer, 0.5f + sn * outer));
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = base + s * 2;
        if (inner <= 0) {
            AddTriangle(mesh, a, a + 1, a + 3);  // the centre: a fan, as at a pole
        } else {
            AddQuad(mesh, a, a + 1, a + 3, a + 2);
        }
    }
}

Mesh MakeSphere(float radius, float stretch, Detail detail) {
    const int rings = detail.rings;
    // `stretch` splits the sphere at its equator and moves the halves apart
    // (a capsule's caps).
    std::vector<Vector2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        float polar =
            Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom
        float y = -std::cos(polar);
        float x = std::sin(polar);
        float offset = r < rings / 2 ? -stretch : (r > rings / 2 ? stretch : 0);
        profile.emplace_back(x * radius, y * radius + offset);
        normals.emplace_back(x, y);
        if (r == rings / 2 && stretch > 0) {
            // The straight middle of a capsule.
            profile.back() = Vector2(radius, -stretch);
            profile.emplace_back(radius, stretch);
            normals.emplace_back(1, 0);
        }
    }
    return Revolve(profile, normals, detail);
}

Mesh MakeCylinder(Detail detail) {
    Mesh mesh = Revolve({{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, detail);
    AddDisc(mesh, 1, 0, 0.5f, true, detail);
    AddDisc(mesh, -1, 0, 0.5f, false, detail);
    return mesh;
}

Mesh MakeCone(Detail detail) {
    // The side's normal leans up by the cone's slope (radius 0.5 over height 1).
    Mesh mesh = Revolve({{0.5f, -0.5f}, {0.0f, 0.5f}}, {{1, 0.5f}, {1, 0.5f}}, detail);
    AddDisc(mesh, -0.5f, 0, 0.5f, false, detail);
    return mesh;
}

Mesh MakePlane(float size, int cells) {
    Mesh mesh;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(cells);
            float v = static_cast<float>(z) / static_cast<float>(cells);
            AddVertex(mesh, Vector3((u - 0.5f) * size, 0, (v - 0.5f) * size), Vector3::up(),
                      Vector2(u, v));
        }
    }
    const auto stride = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            std::uint32_t a = z * stride + x;
            AddQuad(mesh, a, a + 1, a + stride + 1, a + stride);
        }
    }
    return mesh;
}

Mesh MakeQuad() {
    // Faces -Z: towards a camera looking along +Z.
    Mesh mesh;
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners) {
        AddVertex(mesh, Vector3(c[0], c[1], 0), Vector3::back(), Vector2(c[0] + 0.5f, c[1] + 0.5f));
    }
    AddQuad(mesh, 0, 1, 2, 3);
    return mesh;
}

// Round primitives have a low-detail copy; the others are already as coarse
// as they can be.
bool IsRound(std::string_view name) {
    return name == "Sphere" || name == "Capsule" || name == "Cylinder" || name == "Cone" ||
           name == "Disc" || name == "Ring";
}

Mesh MakePrimitive(std::string_view name, Detail detail) {
    Mesh mesh;
    if (name == "Cube") {
        mesh = MakeCube();
    } else if (name == "Sphere") {
        mesh = MakeSphere(0.5f, 0, detail);
    } else if (name == "Capsule") {
        mesh = MakeSphere(0.5f, 0.5f, detail);
    } else if (name == "Cylinder") {
        mesh = MakeCylinder(detail);
    } else if (name == "Cone") {
        mesh = MakeCone(detail);
    } else if (name == "Plane") {
        mesh = MakePlane(10, 10);
    } else if (name == "Quad") {
        mesh = MakeQuad();
    } else if (name == "Disc") {
        AddDisc(mesh, 0, 0, 0.5f, true, detail);
    } else if (name == "Ring") {
        AddDisc(mesh, 0, 0.4f, 0.5f, true, detail);
    }
    mesh.name = std::string(name);
    mesh.closed = name == "Cube" || name == "Sphere" || name == "Capsule" || name == "Cylinder" ||
                  name == "Cone";
    mesh.FixWinding();
    return mesh;
}

struct Library {
    std::map<std::string, std::unique_ptr<Mesh>, std::less<>> meshes;
    std::unordered_set<std::string> warned;
    // Model files read so far, each once: its meshes went into `meshes` as
    // "file#mesh"; a file that failed stays here so it is not read again.
    std::unordered_set<std::string> modelFiles;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

void WarnOnce(Library& library, const std::string& name, const std::string& problem) {
    if (library.warned.insert(name).second) {
        Debug::LogWarning("Mesh \"" + name + "\" is not drawn: " + problem);
    }
}

Mesh FromModel(const GltfMesh& source, const std::string& name) {
    Mesh mesh;
    mesh.name = name;
    mesh.vertices.reserve(source.vertices.size());
    for (const GltfVertex& v : source.vertices) {
        mesh.vertices.push_back({v.position, v.normal, Vector2::zero(), v.color});
    }
    mesh.indices = source.indices;
    return mesh;
}

// A mesh of a model file ("models/Tower.glb#Turret"), reading the file the
// first time one of its meshes is asked for.
const Mesh* GetModelMesh(Library& library, std::string_view name, std::size_t hash) {
    const std::string file(name.substr(0, hash));
    if (library.modelFiles.insert(file).second) {
        auto model = GltfFile::Read(Assets::Root() + "/" + file);
        if (!model.ok()) {
            WarnOnce(library, file, model.error().ToString());
            return nullptr;
        }
        for (const GltfMesh& mesh : model->meshes) {
            std::string key = file + "#" + mesh.name;
            library.meshes.emplace(key, std::make_unique<Mesh>(FromModel(mesh, key)));
        }
    }
    if (auto it = library.meshes.find(name); it != library.meshes.end()) {
        return it->second.get();
    }
    if (library.warned.count(file) == 0) {
        WarnOnce(
            library, std::string(name),
            "the model '" + file + "' has no mesh '" + std::string(name.substr(hash + 1)) + "'");
    }
    return nullptr;
}

}  // namespace

const std::vector<std::string>& MeshLibrary::PrimitiveNames() {
    static const std::vector<std::string> names = {"Cube",  "Sphere", "Capsule", "Cylinder", "Cone",
                                                   "Plane", "Quad",   "Disc",    "Ring"};
    return names;
}

bool MeshLibrary::IsPrimitive(std::string_view name) {
    for (const std::string& n : PrimitiveNames()) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

Result<Mesh> MeshLibrary::Parse(std::string_view text, const std::string& context) {
    Mesh mesh;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream fields(line);
        std::string kind;
        if (!(fields >> kind)) {
            continue;
        }
        const std::string where = context + ":" + std::to_string(lineNumber);
        if (kind == "v") {
            MeshVertex v;
            if (!(fields >> v.position.x >> v.position.y >> v.position.z >> v.normal.x >>
                  v.normal.y >> v.normal.z >> v.uv.x >> v.uv.y)) {
                return Result<Mesh>::Fail("a vertex needs 8 numbers", where);
            }
            mesh.vertices.push_back(v);
        } else if (kind == "f") {
            long long a = 0, b = 0, c = 0;
            if (!(fields >> a >> b >> c)) {
                return Result<Mesh>::Fail("a triangle needs 3 vertex numbers", where);
            }
            for (long long i : {a, b, c}) {
                if (i < 0 || i >= static_cast<long long>(mesh.vertices.size())) {
                    return Result<Mesh>::Fail("vertex " + std::to_string(i) + " is not defined yet",
                                              where);
                }
                mesh.indices.push_back(static_cast<std::uint32_t>(i));
            }
        } else {
            return Result<Mesh>::Fail("unknown record '" + kind + "'", where);
        }
    }
    mesh.name = context;
    return mesh;
}

const Mesh* MeshLibrary::Get(std::string_view name) {
    Library& library = TheLibrary();
    if (auto it = library.meshes.find(name); it != library.meshes.end()) {
        return it->second.get();
    }
    if (auto hash = name.find('#'); hash != std::string_view::npos) {
        return GetModelMesh(library, name, hash);
    }
    std::unique_ptr<Mesh> made;
    if (IsPrimitive(name)) {
        made = std::make_unique<Mesh>(MakePrimitive(name, kFullDetail));
    } else {
        std::string path = Assets::Root() + "/" + std::string(name);
        auto text = TextFile::Read(path);
        std::string problem;
        if (!text.ok()) {
            problem = text.error().ToString();
        } else {
            auto parsed = Parse(text.value(), std::string(name));
            if (parsed.ok()) {
                made = std::make_unique<Mesh>(std::move(parsed.value()));
            } else {
                problem = parsed.error().ToString();
            }
        }
        if (!made) {
            WarnOnce(library, std::string(name), problem);
            return nullptr;
        }
    }
    const Mesh* result = made.get();
    library.meshes.emplace(std::string(name), std::move(made));
    return result;
}

namespace {

const Mesh* GetCoarser(std::string_view name, Detail detail, std::string_view suffix) {
    if (!IsRound(name)) {
        return MeshLibrary::Get(name);
    }
    Library& library = TheLibrary();
    std::string key = std::string(name) + std::string(suffix);
    if (auto it = library.meshes.find(key); it != library.meshes.end()) {
        return it->second.get();
    }
    auto made = std::make_unique<Mesh>(MakePrimitive(name, detail));
    const Mesh* result = made.get();
    library.meshes.emplace(std::move(key), std::move(made));
    return result;
}

}  // namespace

const Mesh* MeshLibrary::GetLowDetail(std::string_view name) {
    return GetCoarser(name, kLowDetail, kLowSuffix);
}

const Mesh* MeshLibrary::GetTinyDetail(std::string_view name) {
    return GetCoarser(name, kTinyDetail, kTinySuffix);
}

void MeshLibrary::Reset() {
    TheLibrary().meshes.clear();
    TheLibrary().warned.clear();
    TheLibrary().modelFiles.clear();
}

}  // namespace engine
