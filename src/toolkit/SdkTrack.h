#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/TextValue.h"

namespace sdk {

// Builds one tracking event (a name, a source number and text parameters) and
// sends it as a single "track" command whose text is the event as JSON:
// {"eventName": name, then every parameter in the order it was put}.
// Use a fresh builder per event; committing does not clear it.
class SdkTrack {
  public:
    static constexpr const char* EbKey1 = "eb_key1";
    static constexpr const char* EbKey2 = "eb_key2";
    static constexpr const char* EVENT_NAME = "eventName";

    // Parameters in the caller's order.
    using KeyValues = std::vector<std::pair<std::string, std::string>>;

    SdkTrack(std::int32_t src, std::string name);

    // An empty key is ignored; a null value removes the key; numbers and booleans
    // are put in their text form. A key can be put once per event.
    SdkTrack& Put(const std::string& key, const TextValue& value);
    SdkTrack& Put(const KeyValues& keyValues);
    SdkTrack& Put1(const TextValue& value) { return Put(EbKey1, value); }
    SdkTrack& Put2(const TextValue& value) { return Put(EbKey2, value); }
    // A null value is skipped, so the other key can be put alone.
    SdkTrack& Put12(const TextValue& value1, const TextValue& value2);

    // Sends Do "track", src, false, the event's JSON text.
    void Commit() const;
    std::string ToJson() const;

    std::int32_t Source() const { return _src; }
    const std::string& Name() const { return _name; }

    static SdkTrack Track512(const std::string& name, const TextValue& value1,
                             const TextValue& value2, const KeyValues& keyValues = {});
    static SdkTrack Track513(const std::string& name, const TextValue& value1,
                             const TextValue& value2, const KeyValues& keyValues = {});
    static void Track512Commit(const std::string& name, const TextValue& value1,
                               const TextValue& value2, const KeyValues& keyValues = {});
    static void Track513Commit(const std::string& name, const TextValue& value1,
                               const TextValue& value2, const KeyValues& keyValues = {});

  private:
    std::int32_t _src;
    std::string _name;
    KeyValues _dictionary;
};

}  // namespace sdk
