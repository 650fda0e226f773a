/*
 * Turns the bytes of one glTF file into a GltfModel, or into an error that names the file. The
 * helpers return an empty string for success and a description of the problem otherwise, and each
 * caller puts its own place in front, so a message grows from accessor to primitive to mesh. Parse
 * checks a binary container, lets tinygltf parse with image decoding and file access switched off,
 * then reads the meshes and after them the nodes. That order matters, because a node's mesh number
 * is checked against the meshes already read. The mirroring into the engine's frame happens while
 * vectors and poses are read, so later steps work on mirrored values.
 */
#include "platform/data/GltfFile.h"

// Reading glTF into the engine's plain model description. Sections: the file's
// container (checked before the parser sees it); accessors, read with every
// bound checked here (the parser leaves most of them to its users); meshes;
// nodes; the entry points.

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "platform/core/TextFile.h"

namespace engine {

namespace {

// Far above any model a tower or creep needs (a few thousand vertices), and
// low enough that a file whose accessors claim millions of elements is
// refused before anything that size is allocated.
constexpr std::size_t kMaxVertices = std::size_t{1} << 20;
// As the scene loader bounds object nesting.
constexpr int kMaxNodeDepth = 256;

// ---- the container ----

std::uint32_t ReadU32(const unsigned char* p) {
    // Assembled byte by byte, lowest first, so neither the host's byte order nor the pointer's
    // alignment matters: 02 00 00 00 gives 2. Each byte is widened before its shift, which keeps
    // the top byte out of a signed int's sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Anything without these four leading bytes, including an empty input, is handed to the text
// parser.
bool IsBinary(std::string_view bytes) {
    return bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
}

// The binary container's header and chunk lengths, so that the parser only
// ever sees chunks that lie inside the bytes.
std::string CheckBinaryContainer(std::string_view bytes) {
    // Expects that IsBinary has already matched the first four bytes. The smallest size accepted
    // is the 12-byte header plus the 8-byte header of the first chunk, so the fixed reads below
    // stay inside.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 20) {
        return "the binary glTF header is cut short";
    }
    if (ReadU32(p + 4) != 2) {
        return "binary glTF version " + std::to_string(ReadU32(p + 4)) + " (only 2 is read)";
    }
    // The length must match exactly, so a file with extra bytes at its end is refused as well as a
    // truncated one.
    if (ReadU32(p + 8) != bytes.size()) {
        return "the header gives a length of " + std::to_string(ReadU32(p + 8)) +
               " bytes, the file has " + std::to_string(bytes.size());
    }
    std::size_t at = 12;
    for (int chunk = 0; at < bytes.size(); ++chunk) {
        // The loop condition keeps `at` below the size, so this subtraction cannot wrap. Adding to
        // `at` and comparing would need its own overflow check.
        if (bytes.size() - at < 8) {
            return "chunk " + std::to_string(chunk) + " is cut short";
        }
        const std::size_t length = ReadU32(p + at);
        const std::uint32_t type = ReadU32(p + at + 4);
        // The check above guarantees that 8 bytes remain, so the right side is never negative. In
        // a file of 100 bytes with the chunk at 12, a length of 80 passes and 81 is refused.
        if (length > bytes.size() - at - 8) {
            return "chunk " + std::to_string(chunk) + " runs past the end of the file";
        }
        if (chunk == 0 && type != 0x4E4F534Au) {  // "JSON"
            return "the first chunk is not the JSON chunk";
        }
        // Lands at most on the end of the file, where the loop stops.
        at += 8 + length;
    }
    return {};
}

// Models carry their colours in materials; images are never decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // Reports success without touching the image, so a model that refers to textures still loads.
    return true;
}

// Nothing beside the file is read: a model is one file.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& path, void*) {
    return path;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // Appends, so that text already gathered in the error is kept.
    if (err != nullptr) {
        *err += "the file '" + path + "' it names is not read (buffers must be embedded)";
    }
    return false;
}
bool NoFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Parser messages can span several lines, while an error here should fit on one. Text without a
// line break is taken whole, and "bad\r\nmore" becomes "bad" before OneLine sees it.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return TextFile::OneLine(line);
}

// ---- accessors ----

// The negated coordinate, without the negative zero that plain negation makes
// of 0 (it would show as "-0.0" in dumps).
float Mirrored(float value) {
    return 0.0f - value;
}

// Zero stands for a type that is not read, doubles among them; ViewAccessor turns it into an error
// before the size is used as a divisor.
int ComponentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Matrix types fall to the default, and ViewAccessor refuses them through the zero.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        default:
            return 0;
    }
}

// An accessor's elements where they lie in their buffer, every one of them
// inside it.
struct AccessorView {
    // Points into the model's buffer and owns nothing, so the view must not outlive the model.
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;

    // Does not check `i`; callers loop below `count`, which ViewAccessor has tested against the
    // buffer view.
    const unsigned char* Element(std::size_t i) const { return data + i * stride; }
};

// Follows the chain from accessor to buffer view to buffer, testing each index before it is used.
// On failure `view` may be half filled and must not be read.
std::string ViewAccessor(const tinygltf::Model& model, int index, AccessorView& view) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        return "accessor " + std::to_string(index) + " does not exist";
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (accessor.sparse.isSparse) {
        return name + " is sparse (not read)";
    }
    const int componentBytes = ComponentBytes(accessor.componentType);
    const int components = ComponentCount(accessor.type);
    if (componentBytes == 0 || components == 0) {
        return name + " has an unknown element type";
    }
    // The limit is three times the vertex limit, 3145728, because index lists come through here
    // too and can be longer than the vertex list. It is tested before the callers size their
    // vectors by the count.
    if (accessor.count > kMaxVertices * 3) {
        return name + " has more than " + std::to_string(kMaxVertices * 3) + " elements";
    }
    view.count = accessor.count;
    view.componentType = accessor.componentType;
    view.components = components;
    // An accessor without a buffer view carries a negative number here and is refused too.
    if (accessor.bufferView < 0 ||
        static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
        return name + " names buffer view " + std::to_string(accessor.bufferView) +
               ", which does not exist";
    }
    const tinygltf::BufferView& bufferView =
        model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    const std::string viewName = "buffer view " + std::to_string(accessor.bufferView);
    if (bufferView.buffer < 0 ||
        static_cast<std::size_t>(bufferView.buffer) >= model.buffers.size()) {
        return viewName + " names buffer " + std::to_string(bufferView.buffer) +
               ", which does not exist";
    }
    const std::vector<unsigned char>& buffer =
        model.buffers[static_cast<std::size_t>(bufferView.buffer)].data;
    // The offset is tested first so that the subtraction in the second test cannot wrap.
    if (bufferView.byteOffset > buffer.size() ||
        bufferView.byteLength > buffer.size() - bufferView.byteOffset) {
        return viewName + " lies outside its buffer";
    }
    const std::size_t elementBytes =
        static_cast<std::size_t>(componentBytes) * static_cast<std::size_t>(components);
    // A stride of zero means tightly packed elements: three floats are then 12 bytes apart. A
    // larger stride lets several attributes be interleaved in one view.
    view.stride = bufferView.byteStride != 0 ? bufferView.byteStride : elementBytes;
    if (view.stride < elementBytes) {
        return viewName + "'s stride is shorter than " + name + "'s elements";
    }
    // Looks at the accessor's own offset only. The readers copy multi-byte values with memcpy, so
    // none of them depends on the address being aligned.
    if (accessor.byteOffset % static_cast<std::size_t>(componentBytes) != 0) {
        return name + "'s offset is not aligned to its components";
    }
    // An empty accessor skips the test, since `count - 1` would wrap to a huge number.
    if (view.count > 0) {
        // Written so that no sum can wrap: every term is bounded first.
        const std::size_t room = bufferView.byteLength;
        // The last element needs only its own bytes, not a whole stride. With 36 bytes of room,
        // offset 0 and 12-byte elements, a stride of 12 gives 24 / 12 = 2, so three elements fit;
        // a stride of 16 gives 24 / 16 = 1, so two fit.
        if (accessor.byteOffset > room || elementBytes > room - accessor.byteOffset ||
            (view.count - 1) > (room - accessor.byteOffset - elementBytes) / view.stride) {
            return name + " runs past the end of " + viewName;
        }
    }
    view.data = buffer.data() + bufferView.byteOffset + accessor.byteOffset;
    return {};
}

// Integers are scaled so that their largest value becomes 1: a byte of 51 gives 0.2. The default
// is not reached from ReadVectors or ReadColors, which refuse other types first.
float ComponentAsFloat(const unsigned char* p, int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float value = 0;
            std::memcpy(&value, p, sizeof(value));
            return value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return static_cast<float>(p[0]) / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value = 0;
            std::memcpy(&value, p, sizeof(value));
            return static_cast<float>(value) / 65535.0f;
        }
        default:
            return 0;
    }
}

// Three floats per element, finite, in the engine's frame.
std::string ReadVectors(const tinygltf::Model& model, int index, std::vector<Vector3>& out) {
    // Serves both positions and normals. Normals get the same negated x, but their length is left
    // as the file gives it.
    AccessorView view;
    if (std::string problem = ViewAccessor(model, index, view); !problem.empty()) {
        return problem;
    }
    if (view.components != 3 || view.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        return "accessor " + std::to_string(index) + " is not three floats per element";
    }
    // Sized only after the view has been checked. If a later element is not finite, `out` keeps
    // the partial result, which the caller drops along with the failure.
    out.resize(view.count);
    for (std::size_t i = 0; i < view.count; ++i) {
        const unsigned char* e = view.Element(i);
        Vector3 v(ComponentAsFloat(e, view.componentType),
                  ComponentAsFloat(e + 4, view.componentType),
                  ComponentAsFloat(e + 8, view.componentType));
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return "accessor " + std::to_string(index) + " holds a number that is not finite";
        }
        out[i] = Vector3(Mirrored(v.x), v.y, v.z);
    }
    return {};
}

// Float colours are taken as they are, without clamping to 0..1; bytes and shorts are scaled by
// ComponentAsFloat.
std::string ReadColors(const tinygltf::Model& model, int index, std::vector<Color>& out) {
    AccessorView view;
    if (std::string problem = ViewAccessor(model, index, view); !problem.empty()) {
        return problem;
    }
    const bool typeOk = view.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
                        view.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                        view.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    if (!typeOk || (view.components != 3 && view.components != 4)) {
        return "accessor " + std::to_string(index) +
               " is no colour (three or four floats, bytes or shorts)";
    }
    // The distance between components inside one element, not between elements: 4 for floats, 2
    // for shorts, 1 for bytes.
    const std::size_t step = static_cast<std::size_t>(ComponentBytes(view.componentType));
    out.resize(view.count);
    for (std::size_t i = 0; i < view.count; ++i) {
        const unsigned char* e = view.Element(i);
        // Alpha stays 1 when the accessor has only three components.
        float c[4] = {1, 1, 1, 1};
        for (int k = 0; k < view.components; ++k) {
            c[k] = ComponentAsFloat(e + static_cast<std::size_t>(k) * step, view.componentType);
            if (!std::isfinite(c[k])) {
                return "accessor " + std::to_string(index) + " holds a number that is not finite";
            }
        }
        out[i] = Color(c[0], c[1], c[2], c[3]);
    }
    return {};
}

// Widens every index type to 32 bits. The values are not compared with the vertex count here,
// because only AppendPrimitive knows it.
std::string ReadIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out) {
    AccessorView view;
    if (std::string problem = ViewAccessor(model, index, view); !problem.empty()) {
        return problem;
    }
    const int type = view.componentType;
    if (view.components != 1 || (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                 type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                 type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
        return "accessor " + std::to_string(index) + " holds no vertex numbers";
    }
    out.resize(view.count);
    for (std::size_t i = 0; i < view.count; ++i) {
        const unsigned char* e = view.Element(i);
        if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
            out[i] = e[0];
        } else if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t value = 0;
            std::memcpy(&value, e, sizeof(value));
            out[i] = value;
        } else {
            std::memcpy(&out[i], e, sizeof(std::uint32_t));
        }
    }
    return {};
}

// ---- meshes ----

Color MaterialColor(const tinygltf::Model& model, int material, std::string& problem) {
    // The return value is the colour, so failure travels through `problem`; the caller has to look
    // at it before using the white that comes back.
    if (material < 0) {
        return Color::white();  // glTF's default material
    }
    if (static_cast<std::size_t>(material) >= model.materials.size()) {
        problem = "material " + std::to_string(material) + " does not exist";
        return Color::white();
    }
    const std::vector<double>& f =
        model.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() != 4) {
        return Color::white();
    }
    for (double c : f) {
        // The bound keeps the later conversion to float in range. Negative factors and factors
        // above 1 pass.
        if (!std::isfinite(c) || std::fabs(c) > 1e6) {
            problem = "material " + std::to_string(material) + " has a colour out of range";
            return Color::white();
        }
    }
    return Color(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                 static_cast<float>(f[3]));
}

// Checks everything before the first write to `mesh`, so a refused primitive leaves the mesh as it
// was. Later primitives are added behind the vertices of earlier ones.
std::string AppendPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                            GltfMesh& mesh) {
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
        return "mode " + std::to_string(primitive.mode) +
               " is not triangles (only triangles are read)";
    }
    // Absence is -2 rather than -1, so that a file which really gives -1 still reaches
    // ViewAccessor and is reported as an accessor that does not exist.
    auto attribute = [&](const char* name) {
        auto it = primitive.attributes.find(name);
        return it == primitive.attributes.end() ? -2 : it->second;
    };
    const int positionAccessor = attribute("POSITION");
    if (positionAccessor == -2) {
        return "it has no POSITION";
    }
    std::vector<Vector3> positions, normals;
    std::vector<Color> colors;
    if (std::string problem = ReadVectors(model, positionAccessor, positions); !problem.empty()) {
        return "POSITION: " + problem;
    }
    if (const int n = attribute("NORMAL"); n != -2) {
        if (std::string problem = ReadVectors(model, n, normals); !problem.empty()) {
            return "NORMAL: " + problem;
        }
        if (normals.size() != positions.size()) {
            return "NORMAL has " + std::to_string(normals.size()) + " elements, POSITION " +
                   std::to_string(positions.size());
        }
    }
    if (const int c = attribute("COLOR_0"); c != -2) {
        if (std::string problem = ReadColors(model, c, colors); !problem.empty()) {
            return "COLOR_0: " + problem;
        }
        if (colors.size() != positions.size()) {
            return "COLOR_0 has " + std::to_string(colors.size()) + " elements, POSITION " +
                   std::to_string(positions.size());
        }
    }
    std::string problem;
    const Color tint = MaterialColor(model, primitive.material, problem);
    if (!problem.empty()) {
        return problem;
    }
    std::vector<std::uint32_t> indices;
    if (primitive.indices >= 0) {
        if (problem = ReadIndices(model, primitive.indices, indices); !problem.empty()) {
            return "indices: " + problem;
        }
        // Must come before the triangle loop, which uses these numbers to index positions, colours
        // and normals unchecked.
        for (std::uint32_t i : indices) {
            if (i >= positions.size()) {
                return "vertex number " + std::to_string(i) + " is past the " +
                       std::to_string(positions.size()) + " vertices";
            }
        }
    } else {
        // Without an index list, each three consecutive vertices form a triangle; numbering them
        // 0, 1, 2 and so on lets both cases share the loop below.
        indices.resize(positions.size());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            indices[i] = static_cast<std::uint32_t>(i);
        }
    }
    if (indices.size() % 3 != 0) {
        return std::to_string(indices.size()) + " vertex numbers do not make whole triangles";
    }
    // Without normals every corner gets its own vertex and its face's normal.
    const std::size_t added = normals.empty() ? indices.size() : positions.size();
    // The mesh never holds more than the limit, because each earlier primitive passed this same
    // test, so the subtraction cannot wrap. A cube with 8 positions and 36 indices adds 8 vertices
    // when it has normals and 36 when it has none.
    if (added > kMaxVertices - mesh.vertices.size()) {
        return "the mesh has more than " + std::to_string(kMaxVertices) + " vertices";
    }
    // Reads the source arrays by the primitive's own vertex number, not by the number in the
    // merged mesh.
    auto vertex = [&](std::uint32_t i, Vector3 normal) {
        Color color = tint;
        if (!colors.empty()) {
            color = Color(tint.r * colors[i].r, tint.g * colors[i].g, tint.b * colors[i].b,
                          tint.a * colors[i].a);
        }
        return GltfVertex{positions[i], normal, color};
    };
    // Taken before this primitive adds anything. If the mesh already has 24 vertices, the
    // primitive's vertex 5 becomes 29 in the merged list.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        // Mirroring X turns glTF's counter-clockwise front faces clockwise:
        // the last two corners swap places so the faces stay fronts.
        const std::uint32_t a = indices[t], b = indices[t + 2], c = indices[t + 1];
        if (normals.empty()) {
            // Uses the mirrored positions and the swapped corners. A glTF triangle (0,0,0),
            // (1,0,0), (0,1,0) faces +z; here a = (0,0,0), b = (0,1,0), c = (-1,0,0), and the
            // cross product is (0,0,1), still +z. A triangle without area has no direction to
            // normalise and gets the up vector.
            Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
            Vector3 normal = face.sqrMagnitude() > 0 ? face.normalized() : Vector3::up();
            const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
            for (std::uint32_t corner : {a, b, c}) {
                mesh.vertices.push_back(vertex(corner, normal));
            }
            mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
        } else {
            mesh.indices.insert(mesh.indices.end(), {base + a, base + b, base + c});
        }
    }
    // Here the vertices go in after the indices that refer to them, in source order, which is what
    // makes `base + a` correct. Vertices no triangle uses are kept too.
    if (!normals.empty()) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            mesh.vertices.push_back(vertex(static_cast<std::uint32_t>(i), normals[i]));
        }
    }
    return {};
}

// Meshes are appended in file order and none is skipped, so a glTF mesh number is also its index
// in `out.meshes`; AddNode relies on this.
std::string ReadMeshes(const tinygltf::Model& model, GltfModel& out) {
    std::size_t total = 0;
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const tinygltf::Mesh& source = model.meshes[m];
        GltfMesh mesh;
        mesh.name = source.name.empty() ? std::to_string(m) : source.name;
        const std::string where = "mesh '" + TextFile::OneLine(mesh.name) + "'";
        for (const GltfMesh& earlier : out.meshes) {
            if (earlier.name == mesh.name) {
                return where + ": a second mesh of that name";
            }
        }
        for (std::size_t p = 0; p < source.primitives.size(); ++p) {
            if (std::string problem = AppendPrimitive(model, source.primitives[p], mesh);
                !problem.empty()) {
                return where + ", primitive " + std::to_string(p) + ": " + problem;
            }
        }
        // AppendPrimitive bounds a single mesh; this sum bounds the file, so many meshes below the
        // limit cannot add up past it.
        total += mesh.vertices.size();
        if (total > kMaxVertices) {
            return where + ": the file has more than " + std::to_string(kMaxVertices) + " vertices";
        }
        out.meshes.push_back(std::move(mesh));
    }
    return {};
}

// ---- nodes ----

bool Finite(const std::vector<double>& values) {
    // Also refuses doubles too large for a float, since they are narrowed afterwards. An empty
    // list passes, which is how an absent property arrives.
    for (double v : values) {
        if (!std::isfinite(v) ||
            std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
            return false;
        }
    }
    return true;
}

// A node's local transform in the engine's frame. A matrix is taken apart into
// translation, rotation and scale (a shear is lost).
std::string ReadPose(const tinygltf::Node& source, GltfNode& node) {
    if (!Finite(source.translation) || !Finite(source.rotation) || !Finite(source.scale) ||
        !Finite(source.matrix)) {
        return "a transform number is not finite";
    }
    const auto f = [](double v) { return static_cast<float>(v); };
    if (source.matrix.size() == 16) {
        // Column-major; mirroring X on both sides negates the entries of row 0
        // and of column 0 (the corner twice, so it keeps its sign).
        const std::vector<double>& m = source.matrix;
        // Translation x is `at(0, 3)`, read from m[12] and negated; `at(0, 0)` keeps its sign and
        // `at(1, 0)` is negated.
        auto at = [&](int row, int column) {
            const float value = f(m[static_cast<std::size_t>(column * 4 + row)]);
            return (row == 0) != (column == 0) ? Mirrored(value) : value;
        };
        Vector3 axes[3];
        for (int c = 0; c < 3; ++c) {
            axes[c] = Vector3(at(0, c), at(1, c), at(2, c));
        }
        node.position = Vector3(at(0, 3), at(1, 3), at(2, 3));
        // Each of the first three columns is an axis multiplied by its scale, so its length is the
        // scale. A zero length has to be refused before the division below.
        node.scale = Vector3(axes[0].magnitude(), axes[1].magnitude(), axes[2].magnitude());
        if (node.scale.x <= 0 || node.scale.y <= 0 || node.scale.z <= 0) {
            return "its matrix has a zero scale";
        }
        for (int c = 0; c < 3; ++c) {
            axes[c] = axes[c] * (1.0f / node.scale[c]);
        }
        // A negative result means the axes contain a reflection, which no rotation can express, so
        // it moves into the x scale. For axes (-1,0,0), (0,1,0), (0,0,1) the product is -1; the x
        // scale becomes -1 and the remaining axes give no rotation.
        if (Vector3::Dot(Vector3::Cross(axes[0], axes[1]), axes[2]) < 0) {
            node.scale.x = -node.scale.x;
            axes[0] = axes[0] * -1.0f;
        }
        node.rotation = Quaternion::FromAxes(axes[0], axes[1], axes[2]);
        return {};
    }
    // From here on a property that is absent, or has another number of entries, leaves the default
    // of GltfNode in place.
    if (source.translation.size() == 3) {
        node.position = Vector3(Mirrored(f(source.translation[0])), f(source.translation[1]),
                                f(source.translation[2]));
    }
    // A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), because
    // mirroring x reverses turns about y and z.
    if (source.rotation.size() == 4) {
        Quaternion q(f(source.rotation[0]), Mirrored(f(source.rotation[1])),
                     Mirrored(f(source.rotation[2])), f(source.rotation[3]));
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // Written as a negated comparison so that a NaN length fails as well. The finite test
        // catches squares that overflow a float.
        if (!(length > 1e-6f) || !std::isfinite(length)) {
            return "its rotation is no rotation";
        }
        node.rotation = q.normalized();
    }
    // Mirroring does not change a scale along the axes. Zero and negative values are accepted
    // here, unlike a zero scale in a matrix.
    if (source.scale.size() == 3) {
        node.scale = Vector3(f(source.scale[0]), f(source.scale[1]), f(source.scale[2]));
    }
    return {};
}

// State shared by the whole recursion. It holds references, so the model and the output must
// outlive the walk.
struct NodeWalk {
    const tinygltf::Model& model;
    GltfModel& out;
    std::vector<int> placed;  // per glTF node: its index in out.nodes, or -1
};

// Indexes without a check; AddNode tests the number before calling.
std::string NodeName(const tinygltf::Model& model, int index) {
    const std::string& name = model.nodes[static_cast<std::size_t>(index)].name;
    return name.empty() ? "Node" + std::to_string(index) : name;
}

// Adds the glTF node and everything below it; answers its index in out.nodes
// through `placedAt`.
std::string AddNode(NodeWalk& walk, int index, int depth, int& placedAt) {
    if (index < 0 || static_cast<std::size_t>(index) >= walk.model.nodes.size()) {
        return "node " + std::to_string(index) + " does not exist";
    }
    const std::string where = "node '" + TextFile::OneLine(NodeName(walk.model, index)) + "'";
    // A node is marked before its children are visited, so a cycle ends here too instead of
    // recursing on.
    if (walk.placed[static_cast<std::size_t>(index)] >= 0) {
        return where + " is in the scene's tree twice (nodes form a tree)";
    }
    // Roots start at depth 1, so 256 levels are accepted and the 257th is refused. This also
    // bounds the recursion of this function.
    if (depth > kMaxNodeDepth) {
        return where + " is nested deeper than " + std::to_string(kMaxNodeDepth) + " levels";
    }
    const tinygltf::Node& source = walk.model.nodes[static_cast<std::size_t>(index)];
    GltfNode node;
    node.name = NodeName(walk.model, index);
    if (std::string problem = ReadPose(source, node); !problem.empty()) {
        return where + ": " + problem;
    }
    if (source.mesh >= 0 && static_cast<std::size_t>(source.mesh) >= walk.out.meshes.size()) {
        return where + ": mesh " + std::to_string(source.mesh) + " does not exist";
    }
    node.mesh = source.mesh < 0 ? -1 : source.mesh;
    // A parent is stored before its descendants. For a root with children A and B, where A has a
    // child C, the order is root 0, A 1, C 2, B 3, and the root's children are {1, 3}.
    placedAt = static_cast<int>(walk.out.nodes.size());
    walk.placed[static_cast<std::size_t>(index)] = placedAt;
    walk.out.nodes.push_back(std::move(node));
    for (int child : source.children) {
        int childAt = -1;
        if (std::string problem = AddNode(walk, child, depth + 1, childAt); !problem.empty()) {
            return problem;
        }
        // The parent is looked up again by index each time: adding the child may have moved the
        // vector's storage, which would leave a reference dangling.
        walk.out.nodes[static_cast<std::size_t>(placedAt)].children.push_back(childAt);
    }
    return {};
}

std::string ReadNodes(const tinygltf::Model& model, GltfModel& out) {
    // A file without scenes is no error: it gives meshes but no nodes and no roots.
    if (model.scenes.empty()) {
        return {};
    }
    int scene = model.defaultScene;
    if (scene < 0) {
        scene = 0;
    }
    if (static_cast<std::size_t>(scene) >= model.scenes.size()) {
        return "the default scene " + std::to_string(scene) + " does not exist";
    }
    // One walk serves all roots, so a node reachable from two of them is noticed. Nodes outside
    // the chosen scene are never visited and do not appear in the result.
    NodeWalk walk{model, out, std::vector<int>(model.nodes.size(), -1)};
    for (int root : model.scenes[static_cast<std::size_t>(scene)].nodes) {
        int at = -1;
        if (std::string problem = AddNode(walk, root, 1, at); !problem.empty()) {
            return problem;
        }
        out.roots.push_back(at);
    }
    return {};
}

}  // namespace

// ---- the entry points ----

Result<GltfModel> GltfFile::Read(const std::string& path) {
    // The bytes stay alive in this local while Parse looks at them through a view. A read error is
    // passed on as it is.
    auto bytes = TextFile::Read(path);
    if (!bytes.ok()) {
        return Result<GltfModel>(bytes.error());
    }
    return Parse(bytes.value(), path);
}

Result<GltfModel> GltfFile::Parse(std::string_view bytes, const std::string& file) {
    const bool binary = IsBinary(bytes);
    if (binary) {
        if (std::string problem = CheckBinaryContainer(bytes); !problem.empty()) {
            return Result<GltfModel>::Fail(problem, file);
        }
    }
    tinygltf::Model model;
    std::string err, warn;
    bool loaded = false;
    // Covers the parser only: an exception it throws becomes an ordinary error result.
    try {
        tinygltf::TinyGLTF loader;
        // Both replacements must be installed before the load call, because the parser consults
        // them while loading.
        loader.SetImageLoader(SkipImage, nullptr);
        loader.SetFsCallbacks({NoFileExists, SamePath, NoFileRead, NoFileWrite, nullptr});
        const auto length = static_cast<unsigned int>(bytes.size());
        if (binary) {
            loaded = loader.LoadBinaryFromMemory(
                &model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()), length);
        } else {
            loaded = loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), length, "");
        }
    } catch (const std::exception& e) {
        return Result<GltfModel>::Fail("is not glTF (" + FirstLine(e.what()) + ")", file);
    }
    // The parser may fail without leaving a message, and the brackets are then omitted. Its
    // warnings are collected but do not affect the result.
    if (!loaded) {
        return Result<GltfModel>::Fail(
            "is not glTF" + (err.empty() ? std::string() : " (" + FirstLine(err) + ")"), file);
    }
    GltfModel out;
    // Has to run before ReadNodes, which checks mesh numbers against `out.meshes`. On failure the
    // partly filled model is discarded with this scope.
    if (std::string problem = ReadMeshes(model, out); !problem.empty()) {
        return Result<GltfModel>::Fail(problem, file);
    }
    if (std::string problem = ReadNodes(model, out); !problem.empty()) {
        return Result<GltfModel>::Fail(problem, file);
    }
    return out;
}

}  // namespace engine
