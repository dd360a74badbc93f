/*
 * Keeps the player's record in one object and stores it as JSON text in the preferences. Load
 * starts from first-run values, lets FromJson fill in and correct the members, and copies the old
 * text aside if there was anything to warn about. Setters change the record in memory only.
 * SaveData writes it, from Update after a request and on disable, pause, focus change and quit.
 * Writing and reading share one member list, so a new member has to be entered there to be stored
 * at all.
 */
#include "game/data/Profile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/content/JsonText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

// ---------------------------------------------------------------------------- the record
namespace {

// Every member in stored order, for writing and reading alike.
#define USERDATA_MEMBERS(X)                                                                               \
    X(Level)                                                                                              \
    X(BattleLevel) X(CoinAmount) X(GemAmount) X(SizeLevel) X(TimeLevel) X(XpLevel) X(musicOn) X(soundOn)  \
        X(vibrationOn) X(purchasedHoleSkins) X(currentSkin) X(CanSpin) X(NextRewardSkinIndex)             \
            X(RewardProgressPercent) X(testVibrate) X(numberGamesPlayed) X(numberLevelLost)               \
                X(isSwipeTutorialComplete) X(isHoleUpgradeTutorialComplete) X(isTimerHoleUpgradeComplete) \
                    X(isSizeHoleUpgradeComplete) X(isXpHoleUpgradeComplete) X(isSkillTutorialComplete)    \
                        X(isFirstTimeBuySkillTutorial) X(isUpgradeOutOfMoneyComplete)                     \
                            X(isAdditionBuffComplete) X(isFirstTimeClaimSkin) X(prevLevelProgress)        \
                                X(loadedNewLevelStage) X(isRotateCameraOn) X(collectedGemBoyIds)          \
                                    X(OpenCount) X(LeaderPowerNumber) X(UseFreeThreeBooster)              \
                                        X(IsTutorialSpinButtonClicked) X(IsRemoveAds)

void Put(std::string& out, int v) {
    out += std::to_string(v);
}
// Needed beside the int version: a bool passed to that one would be written as 1 or 0, which Get
// refuses for a bool on the next load.
void Put(std::string& out, bool v) {
    out += v ? "true" : "false";
}
// Skins are stored by number, so changing the enum's values would change what existing records
// mean.
void Put(std::string& out, SkinType v) {
    out += std::to_string(static_cast<int>(v));
}
// Floats always carry a decimal point or an exponent (0 is 0.0). Shortest round-trip digits;
// plain notation for ordinary magnitudes, as JSON writers print them.
void Put(std::string& out, float v) {
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(v)) v = 0;
    const float mag = std::fabs(v);
    const auto format = (mag == 0 || (mag >= 1e-5f && mag < 1e15f)) ? std::chars_format::fixed
                                                                    : std::chars_format::scientific;
    // Either notation takes fewer than twenty characters here, so to_chars has room and its error
    // code needs no test.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, format);
    std::string s(buf, r.ptr);
    // Fixed notation prints 3 as "3", which becomes "3.0". A text such as "1e+20" already has its
    // exponent and stays as it is.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    out += s;
}
// Elements go through the Put of their own type, and an empty list becomes [].
template <class T>
void Put(std::string& out, const std::vector<T>& v) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        Put(out, v[i]);
    }
    out += ']';
}

// An int may come as 3 or 3.0 (as general-purpose JSON readers accept), never as 3.5.
bool Get(const engine::Json& j, int& v) {
    double x = 0;
    if (j.is_number_integer()) {
        // Has to come before the read as long long, where a value above that type's range would
        // wrap: 18446744073709551615 would turn into -1 and pass as valid.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX))
            return false;
        x = static_cast<double>(j.get<long long>());
    } else if (j.is_number_float()) {
        x = j.get<double>();
        if (x != std::floor(x)) return false;
    } else {
        return false;
    }
    // Tested before the cast, because converting a double outside int's range is undefined.
    if (x < INT_MIN || x > INT_MAX) return false;
    v = static_cast<int>(x);
    return true;
}
bool Get(const engine::Json& j, bool& v) {
    if (!j.is_boolean()) return false;
    v = j.get<bool>();
    return true;
}
bool Get(const engine::Json& j, float& v) {
    // Refuses numbers such as 1e39 that no float can hold. Written as a negated <= so that NaN
    // fails as well.
    if (!j.is_number() || !(std::fabs(j.get<double>()) <= std::numeric_limits<float>::max())) return false;
    v = static_cast<float>(j.get<double>());
    return true;
}
// Takes any int, known skin or not; ClampToValidRanges sorts out the unknown ones afterwards.
bool Get(const engine::Json& j, SkinType& v) {
    int i = 0;
    if (!Get(j, i)) return false;
    v = static_cast<SkinType>(i);
    return true;
}
template <class T>
bool Get(const engine::Json& j, std::vector<T>& v) {
    if (!j.is_array()) return false;
    // Filled on the side, so one bad element leaves the target list untouched instead of half
    // replaced.
    std::vector<T> tmp(j.size());
    for (size_t i = 0; i < j.size(); ++i)
        if (!Get(j[i], tmp[i])) return false;
    v = std::move(tmp);
    return true;
}

// The valid range of each number in the record. The upper bounds sit far beyond any real
// play and far below INT_MAX, so a level or a reward added to them never overflows.
constexpr int kMaxLevel = 1000000;
constexpr int kMaxUpgradeLevel = 10000;
// Even two amounts at this bound add up to 2,000,000,000, still below INT_MAX at 2,147,483,647.
constexpr int kMaxAmount = 1000000000;
struct IntRange {
    const char* name;
    int Profile::UserData::*member;
    int lo, hi;
};
// An int member without a row here is loaded unchecked, so a new one needs an entry in this table
// as well as in the member list.
const IntRange kIntRanges[] = {
    {"Level", &Profile::UserData::Level, 1, kMaxLevel},
    {"BattleLevel", &Profile::UserData::BattleLevel, 1, kMaxLevel},
    {"CoinAmount", &Profile::UserData::CoinAmount, 0, kMaxAmount},
    {"GemAmount", &Profile::UserData::GemAmount, 0, kMaxAmount},
    {"SizeLevel", &Profile::UserData::SizeLevel, 1, kMaxUpgradeLevel},
    {"TimeLevel", &Profile::UserData::TimeLevel, 1, kMaxUpgradeLevel},
    {"XpLevel", &Profile::UserData::XpLevel, 1, kMaxUpgradeLevel},
    {"NextRewardSkinIndex", &Profile::UserData::NextRewardSkinIndex, 0, kMaxUpgradeLevel},
    {"testVibrate", &Profile::UserData::testVibrate, 0, kMaxAmount},
    {"numberGamesPlayed", &Profile::UserData::numberGamesPlayed, 0, kMaxAmount},
    {"numberLevelLost", &Profile::UserData::numberLevelLost, 0, kMaxAmount},
    {"prevLevelProgress", &Profile::UserData::prevLevelProgress, 1, kMaxLevel},
    {"OpenCount", &Profile::UserData::OpenCount, 0, kMaxAmount},
    {"LeaderPowerNumber", &Profile::UserData::LeaderPowerNumber, 0, kMaxAmount},
};
bool IsKnownSkin(SkinType s) {
    const auto known = engine::EnumValues<SkinType>();
    return std::find(known.begin(), known.end(), s) != known.end();
}

// Brings every member into its valid range; says which moved, "Level 0 -> 1", ... ("" when
// none did).
std::string ClampToValidRanges(Profile::UserData& d) {
    std::string moved;
    auto note = [&](const std::string& what) { moved += (moved.empty() ? "" : ", ") + what; };
    for (const IntRange& r : kIntRanges) {
        int& v = d.*r.member;
        const int c = std::clamp(v, r.lo, r.hi);
        if (c != v) note(std::string(r.name) + " " + std::to_string(v) + " -> " + std::to_string(c));
        v = c;
    }
    // Unlike the ints, a bad value goes back to 0 and not to the nearest bound. The negated test
    // also catches NaN.
    if (!(d.RewardProgressPercent >= 0 && d.RewardProgressPercent <= 1e30f)) {
        note("RewardProgressPercent " + std::to_string(d.RewardProgressPercent) + " -> 0");
        d.RewardProgressPercent = 0;
    }
    if (!IsKnownSkin(d.currentSkin)) {
        note("currentSkin " + std::to_string(static_cast<int>(d.currentSkin)) + " -> None");
        d.currentSkin = SkinType::None;
    }
    auto& skins = d.purchasedHoleSkins;
    const size_t before = skins.size();
    std::vector<SkinType> known;
    // Keeps the first of each known skin in the stored order. None is dropped because IsOwnerSkin
    // grants it without an entry. A list of A, A, None ends as A, with two reported as dropped.
    for (SkinType s : skins)
        if (IsKnownSkin(s) && s != SkinType::None && std::find(known.begin(), known.end(), s) == known.end())
            known.push_back(s);
    skins = std::move(known);
    if (skins.size() != before)
        note("purchasedHoleSkins: " + std::to_string(before - skins.size()) + " unknown or repeated skins dropped");
    return moved;
}

// Counts saves since the last static reset; it is not part of the record.
int saveCount = 0;
}  // namespace

std::string Profile::UserData::ToJson() const {
    std::string out = "{";
    bool first = true;
// The key is the member's own name, so renaming a member makes its stored value unreadable under
// the new name.
#define WRITE_MEMBER(m)     \
    if (!first) out += ','; \
    first = false;          \
    out += "\"" #m "\":";   \
    Put(out, m);
    USERDATA_MEMBERS(WRITE_MEMBER)
#undef WRITE_MEMBER
    out += '}';
    return out;
}

// False means that the text as a whole was no JSON object. Single bad members still give true,
// with their names in `warning`. The caller passes `warning` in empty, since it is left untouched
// when all is well.
bool Profile::UserData::FromJson(const std::string& text, UserData& out, std::string& warning) {
    // Members the text lacks keep these first-run values.
    out = UserData{};
    std::string error;
    std::optional<engine::Json> parsed = engine::TryParseJson(text, error);
    if (!parsed) {
        warning = "the stored record is not valid JSON (" + error + ")";
        return false;
    }
    const engine::Json& j = *parsed;
    if (!j.is_object()) {
        warning = std::string("the stored record is a JSON ") + j.type_name() + ", not an object";
        return false;
    }
    std::string bad;
// An absent or null member is passed over without a warning, so a record written before a member
// was added loads quietly. A failed Get leaves the member at its first-run value.
#define READ_MEMBER(m)                                         \
    if (auto it = j.find(#m); it != j.end() && !it->is_null()) \
        if (!Get(*it, out.m)) bad += (bad.empty() ? "" : ", ") + std::string(#m);
    USERDATA_MEMBERS(READ_MEMBER)
#undef READ_MEMBER
    if (!bad.empty())
        warning = "these members have a value of the wrong type and keep their first-run values: " + bad;
    // Runs after all members are read and adds to any type warning, so that one message can report
    // both.
    const std::string clamped = ClampToValidRanges(out);
    if (!clamped.empty())
        warning += (warning.empty() ? "" : "; ") + std::string("these members were out of range: ") + clamped;
    return true;
}

// ---------------------------------------------------------------------------- Profile
GameSignal Profile::OnCoinChanged;
GameSignal Profile::OnGemChanged;
GameSignal Profile::OnSoundChanged;

namespace {
// A function-local static, so it exists whenever it is first asked for and registers its reset
// once. The reset calls InstanceRef() itself and therefore must not run while `ref` is still being
// initialised.
engine::Ref<Profile>& InstanceRef() {
    static engine::Ref<Profile> ref = [] {
        engine::StaticResets::Register([] {
            InstanceRef().reset();
            saveCount = 0;
            Profile::OnCoinChanged.Clear();
            Profile::OnGemChanged.Clear();
            Profile::OnSoundChanged.Clear();
        });
        return engine::Ref<Profile>();
    }();
    return ref;
}
}  // namespace

// Tries the remembered object, then one already in the world, and only then creates a new one.
Profile& Profile::Instance() {
    auto& ref = InstanceRef();
    if (ref) return *ref;
    if (Profile* found = engine::World::Get().FindObjectOfType<Profile>()) {
        ref = found;
        return *found;
    }
    auto* go = engine::World::Get().CreateGameObject("Profile");
    go->AddComponent<Profile>();  // Awake registers and loads
    return *InstanceRef();
}

// The first Profile to get here becomes the instance, is kept across scene loads and reads the
// store. A later one destroys its own game object and loads nothing.
void Profile::Awake() {
    auto& ref = InstanceRef();
    if (!ref) {
        ref = this;
        engine::World::Get().DontDestroyOnLoad(gameObject());
        Load();
    } else if (ref.get() != this) {
        engine::World::Get().Destroy(gameObject());
    }
}

// Raises the event only on a real change, and after storing the value, so handlers read the new
// amount. It neither saves nor asks for a save.
void Profile::SetCoinAmount(int v) {
    if (v == userData.CoinAmount) return;
    userData.CoinAmount = v;
    OnCoinChanged.Invoke();
}
void Profile::SetGemAmount(int v) {
    if (v == userData.GemAmount) return;
    userData.GemAmount = v;
    OnGemChanged.Invoke();
}
// Raises the event on each call, even when the value stays the same.
void Profile::SetSoundOn(bool v) {
    userData.soundOn = v;
    OnSoundChanged.Invoke();
}

void Profile::AddHoleSkin(SkinType type) {
    auto& l = userData.purchasedHoleSkins;
    // Adding an owned skin again changes nothing, so the list stays free of repeats.
    if (std::find(l.begin(), l.end(), type) == l.end()) l.push_back(type);
}
bool Profile::IsOwnerSkin(SkinType type) const {
    // None counts as owned by everyone, so it never shows up among the skins still to get.
    if (type == SkinType::None) return true;
    auto& l = userData.purchasedHoleSkins;
    return std::find(l.begin(), l.end(), type) != l.end();
}

void Profile::Load() {
    userData = UserData{};
    // First run: nothing is stored, so the fresh record stands and there is nothing to warn about.
    if (!engine::PlayerPrefs::HasKey(saveKey)) return;
    const std::string text = engine::PlayerPrefs::GetString(saveKey, "");
    std::string warning;
    const bool read = UserData::FromJson(text, userData, warning);
    // A record that was read but corrected also goes on to the copy below, because the next save
    // would overwrite its original values.
    if (warning.empty()) return;
    // Copy the text aside before any save can replace it; first free key, so an older copy stays.
    std::string aside = corruptKey;
    // If the plain key is taken, the suffixes _2, _3 and so on are tried in turn.
    for (int n = 2; engine::PlayerPrefs::HasKey(aside); ++n)
        aside = std::string(corruptKey) + "_" + std::to_string(n);
    engine::PlayerPrefs::SetString(aside, text);
    engine::Debug::LogWarning(std::string("Profile: ") + warning +
                              (read ? "" : "; starting from first-run values") +
                              ". The stored text is kept under \"" + aside + "\"");
}

void Profile::SaveData() {
    engine::PlayerPrefs::SetString(saveKey, userData.ToJson());
    engine::PlayerPrefs::Save();
    ++saveCount;
}
int Profile::SaveCount() {
    return saveCount;
}

void Profile::Update() {
    // However many requests come between two updates, they lead to one write.
    if (!requestSave) return;
    requestSave = false;
    SaveData();
}

void Profile::OnDisable() {
    // Only the registered instance may write. A duplicate on its way out holds first-run values,
    // which would replace the player's record.
    if (InstanceRef().get() == this) SaveData();
}

// The flag is ignored, so the record is written both on pausing and on resuming.
void Profile::OnApplicationPause(bool) {
    if (InstanceRef().get() == this) SaveData();
}

// Likewise written on gaining as well as on losing focus.
void Profile::OnApplicationFocus(bool) {
    if (InstanceRef().get() == this) SaveData();
}

void Profile::OnApplicationQuit() {
    if (InstanceRef().get() == this) SaveData();
}

ENGINE_REGISTER_TYPE(Profile)
