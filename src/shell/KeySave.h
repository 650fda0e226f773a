#pragma once

// Every key the game shell keeps in the save store, by one name each, so that
// no screen spells a key of its own. What each holds, and the value a first
// start writes, is with StartControl (first start) and the code that reads it.

#include <string_view>

namespace game {

struct KeySave {
    KeySave() = delete;

    // A side counter of the endless results (the spendable Gear is the
    // currency store's "coins"). Its absence marks the first start.
    static constexpr std::string_view KeyGear = "Gear";
    // Tutorial progress: 1 when it is done; the upgrade screen's marker raises it.
    static constexpr std::string_view KeyTutorial = "Tutorial";
    static constexpr std::string_view KeydayCurrent = "KeydayCurrent";
    // The first gift has been collected.
    static constexpr std::string_view KeyFirstPlay = "KeyFirstPlay";
    // When the last gift was collected: an absolute instant.
    static constexpr std::string_view KeyLastDay = "KeyLastDay";
    // The device clock was found set back.
    static constexpr std::string_view KeyHack = "KeyHack";
    // The best wave reached in endless mode.
    static constexpr std::string_view KeyHighScore = "KeyHighScore";
    // 1 sound on, 0 sound off; written only by the sound toggle.
    static constexpr std::string_view KeyAudio = "Audio";
    // The rating panel's flags, written by the panel itself.
    static constexpr std::string_view KeyFacebook = "Facebook";
    static constexpr std::string_view KeyTweet = "Tweet";
    static constexpr std::string_view KeyRate = "Rate";
    static constexpr std::string_view KeyDownload = "Download";

    // Permanent tower upgrades, level 0 to 5 each. "Crift" is the critical-hit
    // chance; the slowing tower has slow strength and duration instead.
    static constexpr std::string_view KeyGunJetRange = "GunJetRange";
    static constexpr std::string_view KeyGunJetDamage = "GunJetDamage";
    static constexpr std::string_view KeyGunJetCooldown = "GunJetCooldown";
    static constexpr std::string_view KeyGunJetCrift = "GunJetCrift";
    static constexpr std::string_view KeyGunJetStun = "GunJetStun";
    static constexpr std::string_view KeySlowRange = "SlowRange";
    static constexpr std::string_view KeySlowCooldown = "SlowCooldown";
    static constexpr std::string_view KeySlowDamage = "SlowDamage";
    static constexpr std::string_view KeySlowTime = "SlowTime";
    static constexpr std::string_view KeyCannonRange = "CannonRange";
    static constexpr std::string_view KeyCannonDamage = "CannonDamage";
    static constexpr std::string_view KeyCannonCooldown = "CannonCooldown";
    static constexpr std::string_view KeyCannonCrift = "CannonCrift";
    static constexpr std::string_view KeyCannonStun = "CannonStun";
    static constexpr std::string_view KeyLaserRange = "LaserRange";
    static constexpr std::string_view KeyLaserDamage = "LaserDamage";
    static constexpr std::string_view KeyALaserCooldown = "LaserCooldown";
    static constexpr std::string_view KeyLaserCrift = "LaserCrift";
    static constexpr std::string_view KeyLaserStun = "LaserStun";
    static constexpr std::string_view KeyBombRange = "BombRange";
    static constexpr std::string_view KeyBombDamage = "BombDamage";
    static constexpr std::string_view KeyBombCooldown = "BombCooldown";
    static constexpr std::string_view KeyBombCrift = "BombCrift";
    static constexpr std::string_view KeyBombStun = "BombStun";
    static constexpr std::string_view KeySunrayRange = "SunrayRange";
    static constexpr std::string_view KeySunrayDamage = "SunrayDamage";
    static constexpr std::string_view KeySunrayCooldown = "SunrayCooldown";
    static constexpr std::string_view KeySunrayCrift = "SunrayCrift";
    static constexpr std::string_view KeySunrayStun = "SunrayStun";
    static constexpr std::string_view KeyBeamRange = "BeamRange";
    static constexpr std::string_view KeyBeamDamage = "BeamDamage";
    static constexpr std::string_view KeyBeamCooldown = "BeamCooldown";
    static constexpr std::string_view KeyBeamCrift = "BeamCrift";
    static constexpr std::string_view KeyBeamStun = "BeamStun";

    // The special ability's upgrades: damage goes to level 10, the others to 5.
    static constexpr std::string_view KeyAtomRange = "AtomRange";
    static constexpr std::string_view KeyAtomDamage = "AtomDamage";
    static constexpr std::string_view KeyAtomCooldown = "AtomCooldown";
    static constexpr std::string_view KeyAtomStun = "AtomStun";
};

}  // namespace game
