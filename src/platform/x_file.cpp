/*
 * Turns the text into tokens and reads them by recursive descent, looking one token ahead. The
 * parser walks the nested objects, passing the combined frame matrix and the nesting depth
 * downwards. A mesh is collected in local lists and appended to the caller's model once its whole
 * body has been read, with its vertex and material indices shifted past what the model already
 * holds. Named materials are remembered as they are met, so a mesh can refer to those that stand
 * earlier in the text. A failure stores its reason and returns false through all callers, and the
 * entry function then empties the model.
 */
#include "platform/x_file.h"

#include "platform/matrix.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <optional>

namespace vt {

namespace {

// Bounds that keep a damaged file from asking for unbounded work.
constexpr std::uint32_t kMaxVertices = 1u << 20;
// Limits one mesh's face count and the length of its material index list, not the triangles: a
// face of 64 corners alone gives 62 of them.
constexpr std::uint32_t kMaxFaces = 1u << 20;
// Also sizes the corner array on the stack in MeshBody, so a face's corner count must be checked
// against it before the corners are read.
constexpr std::uint32_t kMaxFaceCorners = 64;
constexpr std::uint32_t kMaxMaterials = 4096;
// Bounds the recursion and so the stack it uses. Top-level objects have depth 0; depth 32 is still
// read and 33 is refused.
constexpr int kMaxDepth = 32;

// The text is a view into the file's characters, not a copy, so it holds as long as the parsed
// text does. For a string it leaves out the quotes, and at the end it is empty.
struct Token {
    enum Kind : std::uint8_t { kName, kNumber, kString, kOpen, kClose, kEnd } kind;
    std::string_view text;
};

class Lexer {
public:
    Lexer(std::string_view text, std::size_t start) : text_(text), pos_(std::min(start, text.size())) {}

    // Semicolons and commas are skipped like white space, so the parser sees no separators:
    // "1.0;2.0;;" is two numbers. Structure comes from the counts, the names and the braces alone.
    Token Next() {
        for (;;) {
            while (pos_ < text_.size() && (IsSpace(text_[pos_]) || text_[pos_] == ';' || text_[pos_] == ',')) ++pos_;
            // The position stays put here, so further calls give kEnd again and the parser's loops
            // can test for it at any point.
            if (pos_ >= text_.size()) return Token{Token::kEnd, {}};
            // Comments run to the end of their line.
            if (text_[pos_] == '#' || text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
                continue;
            }
            break;
        }
        const char c = text_[pos_];
        if (c == '{') return Token{Token::kOpen, text_.substr(pos_++, 1)};
        if (c == '}') return Token{Token::kClose, text_.substr(pos_++, 1)};
        // There are no escapes: a backslash is an ordinary character and the next quote ends the
        // string. Without a closing quote the string takes the rest of the text.
        if (c == '"') {
            const std::size_t start = ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"') ++pos_;
            const std::string_view s = text_.substr(start, pos_ - start);
            if (pos_ < text_.size()) ++pos_;
            return Token{Token::kString, s};
        }
        const std::size_t start = pos_;
        // Gathers the characters a number may have without checking their order. A lone "-"
        // therefore becomes a number token too, and Number() refuses it when the conversion reads
        // nothing.
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
            while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' ||
                                           text_[pos_] == '-' || text_[pos_] == '+' || text_[pos_] == 'e' || text_[pos_] == 'E')) {
                ++pos_;
            }
            return Token{Token::kNumber, text_.substr(start, pos_ - start)};
        }
        // A name ends at a brace as well as at white space, so "Frame{" gives the name and then
        // the opening brace. Characters such as '<', '-' or a digit may stand inside it.
        while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '{' && text_[pos_] != '}' && text_[pos_] != ';' &&
               text_[pos_] != ',' && text_[pos_] != '"') {
            ++pos_;
        }
        if (pos_ == start) ++pos_;  // a stray character: skipped as a name of one
        return Token{Token::kName, text_.substr(start, pos_ - start)};
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

using Matrix = Matrix4;

Matrix Identity() { return Matrix4{}; }

// The body readers share one convention: they start with token_ on the first token after the
// opening brace and return true with token_ just past the closing one. The model is held by
// reference and is appended to, so the caller must pass an empty one.
class Parser {
public:
    // The 16-byte header ("xof 0303txt 0032") comes before the data.
    Parser(std::string_view text, XModel& model) : text_(text), lexer_(text, kHeaderBytes), model_(model) {}

    bool Run(std::string* error) {
        // The length test comes first so that both slices lie within the text. Characters 4 to 7
        // and 12 to 15 of the header are not compared.
        if (text_.size() < kHeaderBytes || text_.substr(0, 4) != "xof " || text_.substr(8, 4) != "txt ") {
            return Fail(error, "not a text .X file");
        }
        // Loads the first token. token_ starts as kEnd, so without this call the loop would not
        // run and the model would stay empty.
        Advance();
        while (token_.kind != Token::kEnd) {
            if (!Object(Identity(), 0)) return Fail(error, failure_);
        }
        if (model_.materials.empty() && !model_.indices.empty()) {
            model_.materials.push_back(XModel::Material{});
        }
        return true;
    }

private:
    static bool Fail(std::string* error, const std::string& reason) {
        if (error) *error = reason;
        return false;
    }
    // Returns false so that a reader can record its reason and leave in one statement. Callers
    // pass the false on without a new reason, which keeps the one nearest the trouble.
    bool Bad(const char* reason) {
        failure_ = reason;
        return false;
    }
    void Advance() { token_ = lexer_.Next(); }

    std::optional<double> Number() {
        if (token_.kind != Token::kNumber) return std::nullopt;
        // strtod needs a terminated string and the token is a view into the middle of the text,
        // hence the copy.
        const std::string text(token_.text);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // A value too large for a double, such as 1e999, converts to infinity and is refused. The
        // token is consumed on success alone.
        if (end == text.c_str() || !std::isfinite(value)) return std::nullopt;
        Advance();
        return value;
    }
    bool Count(std::uint32_t limit, std::uint32_t& out) {
        const auto n = Number();
        // The range is tested before the cast, because converting a double outside the target's
        // range is undefined. A double holds each 32-bit integer exactly, so 3.5 and -1 are
        // refused while the limit itself passes.
        if (!n || *n < 0.0 || *n > double(limit) || *n != std::floor(*n)) return false;
        out = std::uint32_t(*n);
        return true;
    }
    bool Floats(float* out, int n) {
        for (int i = 0; i < n; ++i) {
            const auto v = Number();
            if (!v) return false;
            out[i] = float(*v);
        }
        return true;
    }

    // Skips a data object's body up to and including its closing brace.
    bool SkipBody(int depth) {
        if (depth > kMaxDepth) return Bad("objects nest too deep");
        // Also called when part of a body has been read already; it then drops whatever is left. A
        // brace inside a quoted string does not count, because the lexer delivers the string as
        // one token.
        while (token_.kind != Token::kClose) {
            if (token_.kind == Token::kEnd) return Bad("the file ends inside an object");
            if (token_.kind == Token::kOpen) {
                Advance();
                if (!SkipBody(depth + 1)) return false;
                continue;
            }
            Advance();
        }
        Advance();
        return true;
    }

    // `Type [name] { ... }` at the current token, or a reference `{ name }`.
    bool Object(const Matrix& frame, int depth) {
        if (depth > kMaxDepth) return Bad("objects nest too deep");
        if (token_.kind == Token::kClose) return Bad("a closing brace without its object");
        if (token_.kind != Token::kName) return Bad("an object was expected");
        // This view outlives the Advance() below because it points into the file text and not into
        // token_.
        const std::string_view type = token_.text;
        Advance();
        std::string name;
        if (token_.kind == Token::kName) {
            name = std::string(token_.text);
            Advance();
        }
        if (token_.kind != Token::kOpen) return Bad("an object without its body");
        Advance();
        if (type == "template") return SkipBody(depth);
        if (type == "Frame") return FrameBody(frame, depth);
        if (type == "Mesh") return MeshBody(frame, depth);
        if (type == "Material") {
            XModel::Material material;
            if (!MaterialBody(material, depth)) return false;
            // Names are shared by the whole file, whatever frame the material stands in, and a
            // later material replaces an earlier one of the same name. Materials written inside a
            // mesh's own list do not pass through here.
            if (!name.empty()) namedMaterials_[name] = material;
            return true;
        }
        // Object types without a reader are skipped whole, including what is nested in them.
        return SkipBody(depth);
    }

    bool FrameBody(const Matrix& parent, int depth) {
        // A frame without a matrix leaves its children where the parent puts them. A matrix acts
        // on the children that come after it, since the product is formed anew for each child.
        Matrix local = Identity();
        while (token_.kind != Token::kClose) {
            if (token_.kind == Token::kEnd) return Bad("the file ends inside a frame");
            if (token_.kind == Token::kName && token_.text == "FrameTransformMatrix") {
                Advance();
                if (token_.kind != Token::kOpen) return Bad("a frame matrix without its body");
                Advance();
                // Fills the four rows in file order through a pointer to the first element.
                // SkipBody then takes the closing brace.
                if (!Floats(&local.m[0][0], 16)) return Bad("a frame matrix needs 16 numbers");
                if (!SkipBody(depth + 1)) return false;
                continue;
            }
            // Children are placed by this frame, then by its parents.
            if (!Object(Multiply(local, parent), depth + 1)) return false;
        }
        Advance();
        return true;
    }

    bool MaterialBody(XModel::Material& material, int depth) {
        float face[4];
        float rest[7];
        // The seven numbers after the face colour are not kept, but they must be read: the loop
        // below expects names or braces and would refuse a number.
        if (!Floats(face, 4) || !Floats(rest, 7)) return Bad("a material needs its colours");
        material.red = face[0];
        material.green = face[1];
        material.blue = face[2];
        material.alpha = face[3];
        while (token_.kind != Token::kClose) {
            if (token_.kind == Token::kEnd) return Bad("the file ends inside a material");
            if (token_.kind == Token::kName && token_.text == "TextureFilename") {
                Advance();
                if (token_.kind != Token::kOpen) return Bad("a texture name without its body");
                Advance();
                if (token_.kind != Token::kString) return Bad("a texture name must be a string");
                material.textureFile = std::string(token_.text);
                Advance();
                if (!SkipBody(depth + 1)) return false;
                continue;
            }
            // A bare brace group inside a material, such as a reference, is skipped without being
            // looked up.
            if (token_.kind == Token::kOpen) {
                Advance();
                if (!SkipBody(depth + 1)) return false;
                continue;
            }
            if (token_.kind != Token::kName) return Bad("unexpected data in a material");
            Advance();
            if (token_.kind == Token::kName) Advance();
            if (token_.kind != Token::kOpen) return Bad("an object without its body");
            Advance();
            if (!SkipBody(depth + 1)) return false;
        }
        Advance();
        return true;
    }

    bool MeshBody(const Matrix& frame, int depth) {
        std::uint32_t vertexCount = 0;
        if (!Count(kMaxVertices, vertexCount)) return Bad("a mesh's vertex count is missing or too large");
        // Vertices already in the model. A mesh's own corner numbers start at 0, so with 8
        // vertices present its corner 3 becomes index 11.
        const std::size_t base = model_.vertices.size();
        std::vector<XModel::Vertex> vertices(vertexCount);
        for (XModel::Vertex& v : vertices) {
            float p[3];
            if (!Floats(p, 3)) return Bad("a mesh has fewer vertices than it says");
            v.x = p[0];
            v.y = p[1];
            v.z = p[2];
            TransformPoint(frame, v.x, v.y, v.z);
            v.u = v.v = 0.0f;
        }
        std::uint32_t faceCount = 0;
        if (!Count(kMaxFaces, faceCount)) return Bad("a mesh's face count is missing or too large");
        // Faces become triangle fans; each triangle remembers its face for the material list.
        std::vector<std::uint32_t> indices;
        std::vector<std::uint32_t> triangleFace;
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            std::uint32_t corners = 0;
            if (!Count(kMaxFaceCorners, corners) || corners < 3) return Bad("a face needs 3 or more corners");
            std::uint32_t corner[kMaxFaceCorners];
            for (std::uint32_t c = 0; c < corners; ++c) {
                // Compared with this mesh's count, before the base is added, so a face cannot
                // reach into another mesh's vertices.
                if (!Count(0xFFFFFFFEu, corner[c]) || corner[c] >= vertexCount) return Bad("a face names a vertex the mesh does not have");
            }
            // Each triangle joins corner 0 to two neighbouring corners: four corners give 0,1,2
            // and 0,2,3, and n corners give n - 2 triangles.
            for (std::uint32_t c = 1; c + 1 < corners; ++c) {
                indices.insert(indices.end(), {std::uint32_t(base + corner[0]), std::uint32_t(base + corner[c]),
                                               std::uint32_t(base + corner[c + 1])});
                triangleFace.push_back(f);
            }
        }
        // Without a material list all faces keep 0, which is the default material added after the
        // loop.
        std::vector<std::uint32_t> faceMaterials(faceCount, 0);
        std::vector<XModel::Material> materials;
        bool haveMaterials = false;
        while (token_.kind != Token::kClose) {
            if (token_.kind == Token::kEnd) return Bad("the file ends inside a mesh");
            if (token_.kind != Token::kName) return Bad("unexpected data in a mesh");
            const std::string_view type = token_.text;
            Advance();
            if (token_.kind == Token::kName) Advance();
            if (token_.kind != Token::kOpen) return Bad("an object without its body");
            Advance();
            if (type == "MeshTextureCoords") {
                std::uint32_t n = 0;
                if (!Count(kMaxVertices, n) || n != vertexCount) return Bad("texture coordinates must match the vertices");
                for (XModel::Vertex& v : vertices) {
                    float uv[2];
                    if (!Floats(uv, 2)) return Bad("fewer texture coordinates than the mesh says");
                    v.u = uv[0];
                    v.v = uv[1];
                }
                if (!SkipBody(depth + 1)) return false;
            } else if (type == "MeshMaterialList") {
                haveMaterials = true;
                std::uint32_t materialCount = 0;
                std::uint32_t listed = 0;
                if (!Count(kMaxMaterials, materialCount)) return Bad("a material count is missing or too large");
                if (!Count(kMaxFaces, listed) || (listed != faceCount && listed != 1)) return Bad("material indices must match the faces");
                std::vector<std::uint32_t> perFace(listed);
                for (std::uint32_t& m : perFace) {
                    if (!Count(kMaxMaterials, m) || m >= materialCount) return Bad("a face names a material the list does not have");
                }
                // A list with a single index applies it to all faces; otherwise there is one index
                // a face. With 12 faces and one listed index, all 12 take perFace[0].
                for (std::uint32_t f = 0; f < faceCount; ++f) faceMaterials[f] = perFace[listed == 1 ? 0 : f];
                while (token_.kind != Token::kClose) {
                    if (token_.kind == Token::kEnd) return Bad("the file ends inside a material list");
                    if (token_.kind == Token::kOpen) {  // a reference to a named material
                        Advance();
                        if (token_.kind != Token::kName) return Bad("a material reference without a name");
                        const auto found = namedMaterials_.find(std::string(token_.text));
                        if (found == namedMaterials_.end()) return Bad("a material reference names no material");
                        // Stores a copy, in file order: the position in this list is what the face
                        // indices read above refer to.
                        materials.push_back(found->second);
                        Advance();
                        if (token_.kind != Token::kClose) return Bad("a material reference is not closed");
                        Advance();
                        continue;
                    }
                    if (token_.kind != Token::kName || token_.text != "Material") return Bad("unexpected data in a material list");
                    Advance();
                    if (token_.kind == Token::kName) Advance();
                    if (token_.kind != Token::kOpen) return Bad("a material without its body");
                    Advance();
                    XModel::Material material;
                    // The material lies two levels below the mesh, since the list is a level of
                    // its own.
                    if (!MaterialBody(material, depth + 2)) return false;
                    materials.push_back(material);
                }
                Advance();
                // The face indices were checked against the stated count alone, so this equality
                // is what makes them valid positions in the list.
                if (materials.size() != materialCount) return Bad("a material list has another number of materials than it says");
            } else {
                if (!SkipBody(depth + 1)) return false;
            }
        }
        Advance();
        if (!haveMaterials) materials.push_back(XModel::Material{});
        // Shifts the mesh's material numbers past those of earlier meshes: with 3 present, its
        // material 1 becomes 4. It must be taken before the insertion below.
        const std::uint32_t materialBase = std::uint32_t(model_.materials.size());
        if (materialBase + materials.size() > kMaxMaterials) return Bad("too many materials");
        model_.materials.insert(model_.materials.end(), materials.begin(), materials.end());
        model_.vertices.insert(model_.vertices.end(), vertices.begin(), vertices.end());
        model_.indices.insert(model_.indices.end(), indices.begin(), indices.end());
        for (std::uint32_t face : triangleFace) model_.triangleMaterials.push_back(materialBase + faceMaterials[face]);
        // The per-mesh limit does not bound the sum over several meshes, so the total is tested
        // too. The model has already grown by then; ParseXModel clears it on failure.
        if (model_.vertices.size() > kMaxVertices) return Bad("too many vertices");
        return true;
    }

    static constexpr std::size_t kHeaderBytes = 16;
    std::string_view text_;
    Lexer lexer_;
    XModel& model_;
    Token token_{Token::kEnd, {}};
    std::string failure_;
    std::map<std::string, XModel::Material> namedMaterials_;
};

}  // namespace

bool ParseXModel(std::string_view text, XModel& model, std::string* error) {
    model = XModel{};
    Parser parser(text, model);
    if (!parser.Run(error)) {
        // Meshes read before the failure are already in the model, so it is emptied again and the
        // caller gets no half-read file.
        model = XModel{};
        return false;
    }
    return true;
}

}  // namespace vt
