/*
 * Turns the JSON data file into a SimulatorSettings, or into a failed Result that names the first
 * member found missing or unfit. Load parses the file, then runs one Reader over the root, each
 * call pairing a JSON pointer with the field it fills. After the first problem the remaining calls
 * do nothing, so Load asks for Problem() once, at the end, and a partly filled struct is not
 * returned. The path is state of the process, so SetSourcePath affects only the Load() calls that
 * come after it.
 */
#include "toolkit/SimulatorSettings.h"

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/data/JsonFile.h"

namespace sdk {

namespace {

using nlohmann::json;

// Held just while the path is copied or replaced; reading the file happens outside the lock.
std::mutex gPathMutex;
std::string gSourcePath = RAMPART_SOURCE_ASSET_DIR "/toolkit/simulator.json";

// Reads typed members by JSON pointer and keeps the first problem found.
class Reader {
  public:
    // Keeps a reference, so the parsed document must outlive the reader.
    explicit Reader(const json& root) : root_(root) {}

    void Text(const char* pointer, std::string& out) {
        const json* value = Find(pointer);
        if (value == nullptr) {
            return;
        }
        // The type is tested first because get_ref throws on a value that is not a string. On
        // failure `out` keeps its old value.
        if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
            Fail(pointer, "must be a non-empty text");
            return;
        }
        out = value->get<std::string>();
    }

    void Integer(const char* pointer, std::int32_t& out) {
        const json* value = Find(pointer);
        if (value == nullptr) {
            return;
        }
        // The two integer kinds are tested apart so that a huge unsigned value is not read as a
        // negative one: 18446744073709551615 would become -1 as int64. 3000000000 fails the upper
        // limit, and 5.0 fails because it is stored as floating point.
        const bool fits = value->is_number_unsigned()
                              ? value->get<std::uint64_t>() <= INT32_MAX
                              : value->is_number_integer() &&
                                    value->get<std::int64_t>() >= INT32_MIN &&
                                    value->get<std::int64_t>() <= INT32_MAX;
        if (!fits) {
            Fail(pointer, "must be an integer from -2147483648 to 2147483647");
            return;
        }
        out = static_cast<std::int32_t>(value->get<std::int64_t>());
    }

    const std::string& Problem() const { return problem_; }

  private:
    // Returns nullptr both for a missing member and once any problem is recorded; callers then
    // leave their output alone.
    const json* Find(const char* pointer) {
        if (!problem_.empty()) {
            return nullptr;
        }
        // The constructor throws on malformed pointer text, so a non-empty pointer must start with
        // "/". contains() goes before at(), which would throw for a missing member.
        const json::json_pointer path(pointer);
        if (!root_.contains(path)) {
            Fail(pointer, "is missing");
            return nullptr;
        }
        return &root_.at(path);
    }

    // Reached only while problem_ is empty, since Find stops later reads; that is how the first
    // problem survives. The text doubles as the failure flag, for example "member /email is
    // missing".
    void Fail(const char* pointer, const char* what) {
        problem_ = std::string("member ") + pointer + " " + what;
    }

    const json& root_;
    std::string problem_;
};

}  // namespace

engine::Result<SimulatorSettings> SimulatorSettings::Load() {
    return Load(SourcePath());
}

engine::Result<SimulatorSettings> SimulatorSettings::Load(const std::string& path) {
    auto parsed = engine::JsonFile::Read(path);
    if (!parsed.ok()) {
        return engine::Result<SimulatorSettings>(parsed.error());
    }
    // Refers into `parsed`, which has to stay alive until the last read.
    const json& root = parsed.value();
    if (!root.is_object()) {
        return engine::Result<SimulatorSettings>::Fail("the file does not hold an object", path);
    }

    SimulatorSettings s;
    Reader read(root);
    read.Text("/gameConfig/GameName", s.gameConfig.GameName);
    read.Integer("/gameConfig/ProductId", s.gameConfig.ProductId);
    read.Text("/gameConfig/privacyUrl", s.gameConfig.privacyUrl);
    read.Text("/gameConfig/termUrl", s.gameConfig.termUrl);
    read.Text("/email", s.placeholderEmail);
    read.Text("/host", s.testHost);
    read.Text("/fixedAppName", s.fixedAppName);
    read.Text("/header/google_aid", s.googleAdvertisingId);
    read.Text("/header/uuid", s.deviceUuid);
    read.Text("/header/idfv", s.vendorId);
    read.Text("/header/package_name", s.packageName);
    read.Text("/config/from_sdk/adjust_app_token", s.attributionAppToken);
    read.Text("/config/from_sdk/adjust_event_token", s.attributionEventToken);
    read.Text("/config/from_sdk/adjust_ad_revenue_001", s.attributionAdRevenueToken);
    read.Text("/config/from_sdk/adjust_ad_impression", s.attributionAdImpressionToken);
    read.Text("/config/from_sdk/adjust_ad_imp20", s.attributionAdImpression20Token);
    read.Text("/config/from_sdk/adjust_ad_imp25", s.attributionAdImpression25Token);
    read.Text("/config/from_sdk/adjust_ad_imp30", s.attributionAdImpression30Token);
    read.Text("/config/analy_sdk/url", s.analyticsUrl);
    read.Text("/config/mail", s.supportMail);
    read.Text("/config/bugly_id", s.crashReportId);
    read.Text("/config/http_host", s.serviceHost);
    read.Text("/config/nat_3_reward", s.rewardedUnitId);
    read.Text("/config/nat_2_full", s.fullScreenUnitId);
    read.Text("/config/nat_1_open", s.appOpenUnitId);
    read.Text("/config/h5_tss_url", s.accountServiceUrl);
    read.Text("/fixedLinks/privacyUrl", s.fixedPrivacyUrl);
    read.Text("/fixedLinks/termUrl", s.fixedTermUrl);
    if (!read.Problem().empty()) {
        return engine::Result<SimulatorSettings>::Fail(read.Problem(), path);
    }
    return s;
}

std::string SimulatorSettings::SourcePath() {
    std::lock_guard lock(gPathMutex);
    // The returned copy is made before the lock is released.
    return gSourcePath;
}

void SimulatorSettings::SetSourcePath(std::string path) {
    std::lock_guard lock(gPathMutex);
    gSourcePath = std::move(path);
}

void SimulatorSettings::Reset() {
    // Goes through SetSourcePath for the locking; taking the mutex here as well would deadlock, as
    // it is not recursive.
    SetSourcePath(RAMPART_SOURCE_ASSET_DIR "/toolkit/simulator.json");
}

}  // namespace sdk
