/*
 * Collects the parameters of one event as text in the order they are put, then turns them into
 * JSON and hands them to Mgr as one command. The static helpers put the two fixed keys first and
 * the caller's list after them; the Commit variants also send the result. Nothing is sent until
 * Commit runs.
 */
#include "toolkit/SdkTrack.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>

#include "toolkit/Mgr.h"
#include "toolkit/SdkConst.h"

namespace sdk {

SdkTrack::SdkTrack(std::int32_t src, std::string name) : _src(src), _name(std::move(name)) {}

SdkTrack& SdkTrack::Put(const std::string& key, const TextValue& value) {
    if (key.empty()) {
        return *this;
    }
    // A linear search, because the list is a vector: it keeps the order of the puts, which the
    // JSON then shows.
    auto existing = std::find_if(_dictionary.begin(), _dictionary.end(),
                                 [&](const auto& pair) { return pair.first == key; });
    if (value.IsNull()) {
        if (existing != _dictionary.end()) {
            _dictionary.erase(existing);
        }
        return *this;
    }
    // Where NDEBUG removes the assert, the first value stays: putting "level" as "1" and then as
    // "2" sends "1".
    assert(existing == _dictionary.end() &&
           "SdkTrack::Put: a key can be put once per event; use a fresh builder per event");
    if (existing == _dictionary.end()) {
        _dictionary.emplace_back(key, value.Text());
    }
    return *this;
}

SdkTrack& SdkTrack::Put(const KeyValues& keyValues) {
    for (const auto& [key, value] : keyValues) {
        Put(key, value);
    }
    return *this;
}

SdkTrack& SdkTrack::Put12(const TextValue& value1, const TextValue& value2) {
    // Put would treat a null as a removal, so without this check a null here would erase an
    // eb_key1 put earlier.
    if (!value1.IsNull()) {
        Put(EbKey1, value1);
    }
    if (!value2.IsNull()) {
        Put(EbKey2, value2);
    }
    return *this;
}

std::string SdkTrack::ToJson() const {
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    // Written first so that it leads the document. Keep "eventName" out of the parameters, because
    // the loop below assigns by key and would replace the name.
    event[EVENT_NAME] = _name;
    for (const auto& [key, value] : _dictionary) {
        event[key] = value;
    }
    // With the default error handler, dump throws on text that is not valid UTF-8; here such bytes
    // are replaced and the event still goes out.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SdkTrack::Commit() const {
    Mgr::Do(SdkConst::TRACK, _src, false, ToJson());
}

SdkTrack SdkTrack::Track512(const std::string& name, const TextValue& value1,
                            const TextValue& value2, const KeyValues& keyValues) {
    SdkTrack track(512, name);
    // Since the fixed keys go in first, keyValues must not repeat eb_key1 or eb_key2 when value1
    // or value2 is given.
    track.Put12(value1, value2).Put(keyValues);
    return track;
}

SdkTrack SdkTrack::Track513(const std::string& name, const TextValue& value1,
                            const TextValue& value2, const KeyValues& keyValues) {
    SdkTrack track(513, name);
    track.Put12(value1, value2).Put(keyValues);
    return track;
}

void SdkTrack::Track512Commit(const std::string& name, const TextValue& value1,
                              const TextValue& value2, const KeyValues& keyValues) {
    Track512(name, value1, value2, keyValues).Commit();
}

void SdkTrack::Track513Commit(const std::string& name, const TextValue& value1,
                              const TextValue& value2, const KeyValues& keyValues) {
    Track513(name, value1, value2, keyValues).Commit();
}

}  // namespace sdk
