#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace engine {

// The player's settings: int32, float and string values by key. A key holds one
// value of one type; setting a value of another type replaces it, and reading it
// as another type answers the default (with a warning).
//
// Reads and writes work on a copy in memory, loaded from the player database on
// first use. Writes reach the disk only at Save, all in one transaction; the
// program calls Save on its way out, so a clean exit keeps every change and a
// crash keeps what the last Save wrote. Keys are arbitrary text (e-mail
// addresses, server ids, unicode).
//
// Main thread only.
class SettingsStore {
  public:
    static bool HasKey(std::string_view key);

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every change since the last Save in one transaction. On failure the
    // error is logged and returned, and the changes stay pending for the next Save.
    static Result<void> Save();
    static bool HasUnsavedChanges();

    // Drops the copy in memory and every unsaved change; for test fixtures.
    static void Reset();
};

}  // namespace engine
