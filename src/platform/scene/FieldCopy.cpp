#include "platform/scene/FieldCopy.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentType.h"

namespace engine {

namespace {

// A field list cannot be walked for two objects at once, so the copy runs in
// two passes: the source's fields are recorded in visiting order on a tape,
// then the target's list is walked and each field takes the next value from
// the tape. Values are recorded rather than pointed at because a field list
// may hand a visitor a temporary (an enum as int, a bool list element, a mask
// converted for content), and the target is written during its own walk so
// that such temporaries are stored back by the list as usual.

enum class Kind : std::uint8_t {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Enum,
    Ref,
    List,
};

struct Entry {
    const char* name;  // checked on replay: both walks must stay in step
    // The value; for a string where its characters are in the tape's text and
    // how many, for a list its length.
    alignas(8) unsigned char value[16];
    Kind kind;
};

struct Span {
    std::size_t offset;
    std::size_t size;
};

// Entries and text are kept between copies, so after the first few clones a
// copy allocates nothing beyond what the target's own strings and lists need.
struct Tape {
    std::vector<Entry> entries;
    std::size_t used = 0;
    std::string text;
    bool inUse = false;
};

template <class T>
constexpr bool kFitsEntry = std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(Entry::value) &&
                            alignof(T) <= alignof(Entry);

class Recorder final : public FieldVisitor {
  public:
    explicit Recorder(Tape& tape) : tape_(tape) {}

    void Visit(const char* name, bool& v) override { Put(Kind::Bool, name, v); }
    void Visit(const char* name, int& v) override { Put(Kind::Int, name, v); }
    void Visit(const char* name, float& v) override { Put(Kind::Float, name, v); }
    void Visit(const char* name, double& v) override { Put(Kind::Double, name, v); }
    void Visit(const char* name, std::string& v) override {
        Put(Kind::String, name, Span{tape_.text.size(), v.size()});
        tape_.text += v;
    }
    void Visit(const char* name, Vector2& v) override { Put(Kind::Vector2, name, v); }
    void Visit(const char* name, Vector3& v) override { Put(Kind::Vector3, name, v); }
    void Visit(const char* name, Vector4& v) override { Put(Kind::Vector4, name, v); }
    void Visit(const char* name, Quaternion& v) override { Put(Kind::Quaternion, name, v); }
    void Visit(const char* name, Color& v) override { Put(Kind::Color, name, v); }
    void VisitEnum(const char* name, int& v, const EnumInfo&) override { Put(Kind::Enum, name, v); }
    void VisitRef(const char* name, RefBase& ref, const RefTarget&) override {
        Put(Kind::Ref, name, ref);
    }
    void VisitRecord(const char*, RecordAccess& record) override { record.Visit(*this); }
    void VisitList(const char* name, ListAccess& list) override {
        const std::size_t size = list.Size();
        Put(Kind::List, name, size);
        for (std::size_t i = 0; i < size; ++i) {
            list.VisitElement(*this, i);
        }
    }

  private:
    template <class T>
    void Put(Kind kind, const char* name, const T& value) {
        static_assert(kFitsEntry<T>);
        if (tape_.used == tape_.entries.size()) {
            Grow();
        }
        Entry& e = tape_.entries[tape_.used++];
        e.name = name;
        e.kind = kind;
        std::memcpy(e.value, &value, sizeof(T));
    }
    // Out of line, so that the common path keeps to a few instructions.
    [[gnu::noinline]] void Grow() {
        tape_.entries.resize(std::max<std::size_t>(256, tape_.entries.size() * 2));
    }

    Tape& tape_;
};

class Player final : public FieldVisitor {
  public:
    Player(const Tape& tape, const Component& target)
        : tape_(tape),
          next_(tape.entries.data()),
          end_(tape.entries.data() + tape.used),
          target_(target) {}

    void Visit(const char* name, bool& v) override { Take(Kind::Bool, name, v); }
    void Visit(const char* name, int& v) override { Take(Kind::Int, name, v); }
    void Visit(const char* name, float& v) override { Take(Kind::Float, name, v); }
    void Visit(const char* name, double& v) override { Take(Kind::Double, name, v); }
    void Visit(const char* name, std::string& v) override {
        Span span;
        if (Take(Kind::String, name, span)) {
            v.assign(tape_.text, span.offset, span.size);
        }
    }
    void Visit(const char* name, Vector2& v) override { Take(Kind::Vector2, name, v); }
    void Visit(const char* name, Vector3& v) override { Take(Kind::Vector3, name, v); }
    void Visit(const char* name, Vector4& v) override { Take(Kind::Vector4, name, v); }
    void Visit(const char* name, Quaternion& v) override { Take(Kind::Quaternion, name, v); }
    void Visit(const char* name, Color& v) override { Take(Kind::Color, name, v); }
    void VisitEnum(const char* name, int& v, const EnumInfo&) override {
        Take(Kind::Enum, name, v);
    }
    // Copied as it is; the clone remaps references into its own hierarchy.
    void VisitRef(const char* name, RefBase& ref, const RefTarget&) override {
        Take(Kind::Ref, name, ref);
    }
    void VisitRecord(const char*, RecordAccess& record) override { record.Visit(*this); }
    void VisitList(const char* name, ListAccess& list) override {
        std::size_t size = 0;
        if (!Take(Kind::List, name, size)) {
            return;
        }
        list.Resize(size);
        for (std::size_t i = 0; i < size && !lost_; ++i) {
            list.VisitElement(*this, i);
        }
    }

    // True when every recorded value found its field; says so when one did not.
    bool Finish() {
        if (!lost_ && next_ != end_) {
            Lose(next_->name);
        }
        return !lost_;
    }

  private:
    // Takes the next value when it is of this field; after a mismatch nothing
    // more is taken.
    template <class T>
    bool Take(Kind kind, const char* name, T& value) {
        static_assert(kFitsEntry<T>);
        if (lost_ || next_ == end_ || next_->kind != kind ||
            (next_->name != name && !SameName(next_->name, name))) {
            Lose(name);
            return false;
        }
        T recorded;
        std::memcpy(&recorded, next_->value, sizeof(T));
        value = recorded;
        ++next_;
        return true;
    }
    static bool SameName(const char* a, const char* b) {
        return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
    }
    [[gnu::cold]] [[gnu::noinline]] void Lose(const char* name) {
        if (lost_) {
            return;
        }
        lost_ = true;
        Debug::LogError("Cloning " + target_.type().name + ": the clone's field list and the " +
                        "source's part at '" + (name != nullptr ? name : "a list element") +
                        "'; a field list must not depend on anything it does not list itself");
    }

    const Tape& tape_;
    const Entry* next_;
    const Entry* end_;
    const Component& target_;
    bool lost_ = false;
};

Tape& SharedTape() {
    static Tape tape;
    return tape;
}

}  // namespace

void CopyFields(const Component& source, Component& target) {
    assert(&source.type() == &target.type() && "CopyFields copies between components of one type");
    Tape& shared = SharedTape();
    Tape spare;  // only for a copy made while another is under way
    Tape& tape = shared.inUse ? spare : shared;
    tape.inUse = true;
    tape.used = 0;
    tape.text.clear();
    Recorder recorder(tape);
    // The recorder only reads: the cast lets the one field list serve here too.
    const_cast<Component&>(source).Fields(recorder);
    Player player(tape, target);
    target.Fields(player);
    [[maybe_unused]] const bool complete = player.Finish();
    assert(complete && "a clone's field list must walk as its source's did");
    tape.inUse = false;
}

}  // namespace engine
