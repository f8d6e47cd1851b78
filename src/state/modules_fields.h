// The registry's fields, listed once. Each entry is FIELD(Type, name, initial value...):
// `Modules` expands the list to declare the fields, to put every field back to its initial
// value and to visit them all in order (the --dump output is written from that visit).
// Field types stay within a small set the dump knows how to print: int, float, bool,
// std::string, Vector2, Colour, StatusGame, ObjectHandle, BehaviourRef<X>, ResourceRef<X>,
// and std::vector of those or of the mission and challenge records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "tasks/mission_records.h"

namespace tramvolta {

// The game state; every per-frame routine is gated by it.
enum class StatusGame : std::int32_t {
  // The state the registry starts in: statusGame is declared with it, and RestoreInitialValues
  // puts it back. Being 0, it is also what a value-initialised StatusGame{} holds, so a state left
  // unset reads as the menu.
  menu = 0,
  // Not the initial value, in spite of its name. The registry begins at menu, so code has to
  // assign this state before a routine gated on it can run.
  start = 1,
  // statusGame holds one value at a time, so a routine that tests for play alone also stands still
  // in flyScene, bonusEffect and the other states. One that must go on through several of them has
  // to test for each.
  play = 2,
  // The resume countdown follows the same scheme: it sets the time scale back to 1 and leaves
  // statusGame alone, so the run goes on in whatever state it had when the clock stopped. A test
  // for this value is therefore no way to find out whether the game is paused.
  pause = 3,  // declared but never entered: pausing stops the game clock instead
  // The number is written out, so it stays 4 whatever happens to the unused entry above it. With
  // implicit numbering, removing that entry would shift this state and the ones after it down by
  // one.
  flyScene = 4,
  // Separate from stop, so a check for one does not match the other. Code that should treat both
  // as the end of play must name both.
  over = 5,
  // Excludes play while it lasts, as statusGame has room for one state. The registry's
  // startBonusRoad flag is a field of its own, and changing either leaves the other as it was.
  bonusEffect = 6,
  // The highest state. The values run from 0 to 7 without a gap, so a table indexed by state needs
  // eight entries. The enum is scoped, so such an index takes an explicit cast, and comparing a
  // state with a TypeItems of the same number does not compile.
  stop = 7,
};

// The kind of a pick-up, of a shop item and of a power-up.
enum class TypeItems : std::int32_t {
  // Being 0, this is what a value-initialised TypeItems{} holds, so a kind nobody set looks like a
  // coin. It has no case in Modules::GetTimeItemUse either and gets the hoverboard's times, 10 to
  // 12 seconds without upgrades, not an empty pair.
  coin = 0,
  // The matching total, totalKey, starts at 10 where totalCoin starts at 0. After
  // RestoreInitialValues there are ten keys again, so a test that needs an empty stock has to set
  // it to 0 itself.
  key = 1,
  // Goes by Power in the registry: GetTimeItemUse reads timeUsePower and levelUpgradePower for it.
  // At level 2 the extra is 3 * 2 = 6 seconds on both ends, so 5 to 10 becomes 11 to 16.
  sneaker = 2,
  // One of the kinds with a duration row of its own, timeUseMagnet with levelUpgradeMagnet. One
  // level turns 5 to 10 seconds into 8 to 13. The same amount is added to both ends, so upgrades
  // make the effect longer but never widen the spread.
  magnet = 3,
  // Goes by Rocket in the registry, so its times come from timeUseRocket and levelUpgradeRocket.
  // At level 10, the initial maxLevelItem, they are 35 to 40 seconds. GetTimeItemUse does not
  // clamp the level, so a higher one would simply give a longer time.
  jetpack = 4,
  // Has no duration row although its neighbours on both sides do. The kinds with a case in
  // GetTimeItemUse are 2, 3, 4, 6 and 11, so a range test such as 2 to 6 would wrongly take this
  // one in.
  trampoline = 5,
  // Timed by timeUseXPoint and levelUpgradeXPoint: at level 4 the extra is 12 seconds, giving 17
  // to 22. The pair holds seconds only. The registry's xPointPlayer and numberXpoint are separate
  // fields that GetTimeItemUse neither reads nor changes.
  xpoint = 6,
  // Goes by Skis in the registry. It has no case label in GetTimeItemUse because its row is the
  // starting value there: timeUseSkis with levelUpgradeSkis, so 10 to 12 seconds becomes 13 to 15
  // at level 1. Changing that row also changes the answer for the kinds that fall through to it.
  hoverboard = 7,
  // The fields totalScoreBooster and maxScorebooster start at 0 and 7. Both are plain integers,
  // and the registry does not tie one to the other, so code that raises the total has to compare
  // it with the limit itself.
  scoreBooster = 8,
  // Asking GetTimeItemUse about this kind gives the hoverboard's times with the hoverboard's
  // upgrades: with levelUpgradeSkis at 2 the answer is 16 to 18 seconds. The result does not show
  // that it was borrowed, so a caller has to know which kinds are timed.
  headStart = 9,
  // The explicit numbers let a new kind be added anywhere in the list without moving the others.
  // They do not guard against reuse: two names given the same number compile, and then compare
  // equal.
  mysteryBox = 10,
  // Goes by Cable in the registry: timeUseCable and levelUpgradeCable give 14 to 19 seconds at
  // level 3. Whether it may be used is allowUseHoverbike, which should be changed through
  // SetAllowHoverbike. A direct write leaves the change counter as it was, and code watching that
  // counter would not notice.
  hoverbike = 11,
  // Shares nothing with the hoverbike before it in GetTimeItemUse: it takes the default branch, so
  // levelUpgradeCable has no effect on its result. A time of its own would need a field pair in
  // the registry and a case in that switch.
  balloon = 12,
  // The value says only which kind it is. A number, an icon or a reward has to travel beside it,
  // as SetPanelShowItem does by taking the icon as a second argument.
  missions = 13,
  // A kind apart from missions, just as the registry keeps separate lists, data strings and bonus
  // counters for the two. Code that handles one does not cover the other unless it names both.
  challenge = 14,
  // No registry field is of type TypeItems, and the type is not in the set the dump can print. A
  // field that should remember a kind would need the dump extended first, or would have to hold
  // the number as an int.
  nextGate = 15,
  // Not to be confused with StatusGame::bonusEffect or the startBonusRoad flag: this is a kind
  // passed as an argument, and passing it changes no state in the registry.
  roadBonus = 16,
  // Different from mysteryBox, which is 10. The two compare unequal and need separate cases in a
  // switch, though GetTimeItemUse sends both down its default branch.
  boxBonus = 17,
  // The spelling is part of the identifier, here and in the next entry, so a rename has to reach
  // every use of the name. The number would stay 18 and stored integers would keep their meaning.
  startTunner = 18,
  // The last kind: the values run from 0 to 19 without a gap, so a table indexed by kind needs
  // twenty entries and grows with each new one. The underlying type is fixed, so a cast from an
  // integer outside that range, say 20, is still well defined. It matches no name, and
  // GetTimeItemUse answers it with the hoverboard's row.
  endTunner = 19,
};

using platform::Colour;
using platform::ObjectHandle;
using platform::Vector2;
using StringList = std::vector<std::string>;
using FloatList = std::vector<float>;
using ObjectList = std::vector<ObjectHandle>;
using SpriteRef = platform::ResourceRef<platform::Sprite>;
using SpriteList = std::vector<SpriteRef>;
using ClipRef = platform::ResourceRef<platform::AudioClip>;
using TextRef = platform::BehaviourRef<platform::Text>;
using SourceList = std::vector<platform::BehaviourRef<platform::AudioSource>>;
using MissionList = std::vector<ListMissionsClass>;
using ChallengeList = std::vector<ListChallengeClass>;

// Where the score server is unless the command line says otherwise.
inline constexpr std::string_view kDefaultServerAddress = "http://127.0.0.1:8080/";
// The scripts of the score server, all in its root path.
inline constexpr std::string_view kScriptPostScore = "PostScoreQX.php";
// Used in two places that must stay paired: the initial value of linkGet and
// Modules::SetServerAddress. If only one of them changed, the link would name a different script
// once another server address was set.
inline constexpr std::string_view kScriptGetScore = "GetScoreQX.php";
// Becomes linkGetCountry. Like the other names it has no slash in front, because ServerLink
// supplies the one between base and script. A leading slash here would give two in the finished
// address.
inline constexpr std::string_view kScriptGetScoreCountry = "GetScoreCountryQX.php";
// Becomes linkGetDataMultiplayer. The names are compile-time constants, so they are ready before
// the registry's string fields are initialised at start-up, when ServerLink first reads them. No
// order between source files has to be arranged for that.
inline constexpr std::string_view kScriptGetDataMultiplayer = "GetDataMultiplayerQX.php";
// Becomes linkGetMissions. This name and the next lack the QX that ends the other four, and the
// text goes into the address unchanged, so evening out the spelling would request a different
// script.
inline constexpr std::string_view kScriptGetMissions = "GetMissions.php";
// Becomes linkGetChallenge. RestoreInitialValues rebuilds this link and the other five from the
// default address, so an address given to SetServerAddress earlier is lost and has to be set again
// afterwards.
inline constexpr std::string_view kScriptGetChallenge = "GetChallenge.php";

// The full address of a script: the base address, one "/", the script.
inline std::string ServerLink(std::string_view base, std::string_view script) {
  // Copies the base into a string of its own, since the view may point at text that does not
  // outlive the call and cannot be appended to.
  std::string link(base);
  // The empty test has to come first, because back() on an empty string is undefined. An empty
  // base therefore gives just "/" and the script. Only the last character is looked at: "a" and
  // "a/" both become "a/", while "a//" keeps its two slashes.
  if (link.empty() || link.back() != '/') link += '/';
  // Appended as it stands, with no escaping and no check of either part. With base "a" and script
  // "GetMissions.php" the result is "a/GetMissions.php".
  link += script;
  // Returned by value, so the result depends on neither argument any longer and the registry
  // fields can keep it for the life of the process.
  return link;
}

}  // namespace tramvolta

// clang-format off
#define TRAMVOLTA_MODULES_FIELDS(FIELD)                                                  \
  /* Player totals. */                                                                   \
  FIELD(int, versionCode, 2)                                                             \
  FIELD(int, totalKey, 10)                                                               \
  FIELD(int, totalCoin, 0)                                                               \
  FIELD(float, totalScore, 100.0f)                                                       \
  FIELD(float, totalScoreNow, 0.0f)                                                      \
  FIELD(int, totalSkis, 5)                                                               \
  FIELD(int, totalScoreBooster, 0)                                                       \
  FIELD(int, totalHeadStart, 0)                                                          \
  FIELD(int, totalMysteryBox, 0)                                                         \
  /* Characters. */                                                                      \
  FIELD(ObjectList, listHeroUse)                                                         \
  FIELD(ObjectList, listSkisUse)                                                         \
  /* Speeds. */                                                                          \
  FIELD(float, speedGame, 0.78f)                                                         \
  FIELD(float, maxSpeedGame, 1.5f)                                                       \
  FIELD(float, moreSpeedAni, 0.0f)                                                       \
  FIELD(float, maxSpeedAni, 1.75f)                                                       \
  /* Current run. */                                                                     \
  FIELD(int, coinPlayer, 0)                                                              \
  FIELD(float, scorePlayer, 0.0f)                                                        \
  FIELD(int, xPointPlayer, 1)                                                            \
  FIELD(int, numberXpoint, 1)                                                            \
  FIELD(int, timeSaveMe, 0)                                                              \
  FIELD(bool, showScorePlay, false)                                                      \
  FIELD(bool, autoTapPlay, false)                                                        \
  FIELD(std::string, nextPageOpenBox, "ShowAchievement")                                 \
  /* Power-up flags. */                                                                  \
  FIELD(bool, useSkis, false)                                                            \
  FIELD(bool, usePower, false)                                                           \
  FIELD(bool, useMagnet, false)                                                          \
  FIELD(bool, useRocket, false)                                                          \
  FIELD(bool, useJumper, false)                                                          \
  FIELD(bool, useXPoint, false)                                                          \
  FIELD(bool, useCable, false)                                                           \
  FIELD(bool, useBonus, false)                                                           \
  /* Power-up durations: shortest and longest, in seconds, before upgrades. */           \
  FIELD(Vector2, timeUseSkis, 10.0f, 12.0f)                                              \
  FIELD(Vector2, timeUsePower, 5.0f, 10.0f)                                              \
  FIELD(Vector2, timeUseMagnet, 5.0f, 10.0f)                                             \
  FIELD(Vector2, timeUseRocket, 5.0f, 10.0f)                                             \
  FIELD(Vector2, timeUseXPoint, 5.0f, 10.0f)                                             \
  FIELD(Vector2, timeUseCable, 5.0f, 10.0f)                                              \
  /* Upgrades and limits. */                                                             \
  FIELD(int, levelUpgradePower, 0)                                                       \
  FIELD(int, levelUpgradeMagnet, 0)                                                      \
  FIELD(int, levelUpgradeRocket, 0)                                                      \
  FIELD(int, levelUpgradeXPoint, 0)                                                      \
  FIELD(int, levelUpgradeCable, 0)                                                       \
  FIELD(int, levelUpgradeSkis, 0)                                                        \
  FIELD(int, maxLevelItem, 10)                                                           \
  FIELD(float, timeAddPerLevel, 3.0f)                                                    \
  FIELD(bool, allowUseHoverbike, true)                                                   \
  FIELD(int, maxHoverboard, 9999)                                                        \
  FIELD(int, maxHeadstart, 10)                                                           \
  FIELD(int, maxScorebooster, 7)                                                         \
  /* Scene references, registered by the main page. */                                   \
  FIELD(ObjectHandle, mainCharacter)                                                     \
  FIELD(ObjectHandle, itemShoeLeft)                                                      \
  FIELD(ObjectHandle, itemShoeRight)                                                     \
  FIELD(ObjectHandle, itemMagnet)                                                        \
  FIELD(ObjectHandle, itemRocket)                                                        \
  FIELD(ObjectHandle, itemCable)                                                         \
  FIELD(TextRef, textCoinPlay)                                                           \
  FIELD(TextRef, textScorePlay)                                                          \
  FIELD(TextRef, textXPointPlay)                                                         \
  FIELD(TextRef, textHighScore)                                                          \
  FIELD(ObjectHandle, panelShowEatItemsLeft)                                             \
  FIELD(ObjectHandle, panelShowEatItemsRight)                                            \
  FIELD(ObjectHandle, panelEffectAddPoint)                                               \
  FIELD(ObjectHandle, panelHighScoreNow)                                                 \
  FIELD(ObjectHandle, panelViewEnemy)                                                    \
  FIELD(ObjectHandle, panelGameGuide)                                                    \
  FIELD(ObjectHandle, panelMissions)                                                     \
  FIELD(ObjectHandle, panelChallenge)                                                    \
  FIELD(ObjectHandle, panelBonus)                                                        \
  FIELD(ObjectHandle, panelCrackGlass)                                                   \
  FIELD(ObjectHandle, containMesItems)                                                   \
  FIELD(ObjectHandle, containButtonBuy)                                                  \
  FIELD(ObjectHandle, containEffectAddPoint)                                             \
  FIELD(ObjectHandle, mesSaveMeBox)                                                      \
  FIELD(ObjectHandle, mesNotEnoughKey)                                                   \
  FIELD(ObjectHandle, bonusFirstBox)                                                     \
  FIELD(ObjectHandle, resultOnlineBox)                                                   \
  FIELD(ObjectHandle, panelBGEffectBonus)                                                \
  FIELD(ObjectHandle, panelTextEffectBonus)                                              \
  FIELD(ObjectHandle, panelTextEffectWinLose)                                            \
  FIELD(ObjectHandle, parentResultOnline)                                                \
  FIELD(ObjectHandle, panelFakeCity)                                                     \
  /* State, selection and runner tuning. */                                              \
  FIELD(StatusGame, statusGame, StatusGame::menu)                                        \
  FIELD(bool, startBonusRoad, false)                                                     \
  FIELD(std::string, codeHeroUse, "001")                                                 \
  FIELD(std::string, codeSkisUse, "001")                                                 \
  FIELD(int, distanceEnemy, 1)                                                           \
  FIELD(int, timeFarEnemy, 5)                                                            \
  FIELD(float, speedSlowCollider, 0.0f)                                                  \
  FIELD(float, speedAddUseRocket, 2.0f)                                                  \
  FIELD(float, speedAddMoreUse, 1.0f)                                                    \
  FIELD(StringList, listHeroUnlock, "001")                                               \
  FIELD(StringList, listSkisUnlock, "001")                                               \
  FIELD(float, rangeReborn, 100.0f)                                                      \
  FIELD(float, rangeRunObj, 100.0f)                                                      \
  FIELD(float, rangeShowCoin, 50.0f)                                                     \
  FIELD(float, rangeTakeOff, 30.0f)                                                      \
  FIELD(float, rangeHireBack, 10.0f)                                                     \
  FIELD(float, timeShowChest, 1.5f)                                                      \
  FIELD(bool, runAffterDownBonus, false)                                                 \
  FIELD(bool, runGameOverEffect, false)                                                  \
  FIELD(bool, getPointFirst, false)                                                      \
  /* Settings and launch counters. */                                                    \
  FIELD(int, indexLanguage, 0)                                                           \
  FIELD(int, volumeBackground, 1)                                                        \
  FIELD(int, volumeAction, 1)                                                            \
  FIELD(int, reducedEffect, 0)                                                           \
  FIELD(int, skyEffect, 0)                                                               \
  FIELD(int, valueSensitivity, 60)                                                       \
  FIELD(int, countryEnemy, 1)                                                            \
  FIELD(int, curvedWorld, 1)                                                             \
  FIELD(int, clickRate, 0)                                                               \
  FIELD(int, totalUseGame, 0)                                                            \
  FIELD(int, autoCheckLang, 1)                                                           \
  /* Track-resume record: where the next run begins. */                                  \
  FIELD(int, indexTypeTerrain, 0)                                                        \
  FIELD(int, indexRunTerrain, 0)                                                         \
  FIELD(float, pointRunTerrain, 0.0f)                                                    \
  FIELD(float, pointHeroTerrain, 0.0f)                                                   \
  FIELD(std::string, listCodeTerrain)                                                    \
  /* Player identity, rivals and server access. */                                       \
  FIELD(std::string, fbName, "Null")                                                     \
  FIELD(std::string, fbLinkAvatar, "Null")                                               \
  FIELD(SpriteRef, fbMyAvatar)                                                           \
  FIELD(SpriteRef, fbEnemyAvatar)                                                        \
  FIELD(StringList, fbAvatarEnemy)                                                       \
  FIELD(StringList, fbNameEnemy)                                                         \
  FIELD(FloatList, fbHighScore)                                                          \
  FIELD(std::string, bonusFacebook, "No")                                                \
  FIELD(Colour, colorListLine, 235.0f / 255.0f, 235.0f / 255.0f, 235.0f / 255.0f, 1.0f)  \
  FIELD(int, coinBonusInvite, 300)                                                       \
  FIELD(int, coinMaxInvite, 5000)                                                        \
  FIELD(std::string, linkPost, ServerLink(kDefaultServerAddress, kScriptPostScore))      \
  FIELD(std::string, linkGet, ServerLink(kDefaultServerAddress, kScriptGetScore))        \
  FIELD(std::string, linkGetCountry,                                                     \
        ServerLink(kDefaultServerAddress, kScriptGetScoreCountry))                       \
  FIELD(std::string, linkGetDataMultiplayer,                                             \
        ServerLink(kDefaultServerAddress, kScriptGetDataMultiplayer))                    \
  FIELD(std::string, linkGetMissions, ServerLink(kDefaultServerAddress, kScriptGetMissions)) \
  FIELD(std::string, linkGetChallenge,                                                   \
        ServerLink(kDefaultServerAddress, kScriptGetChallenge))                          \
  FIELD(float, requestTime, 0.1f)                                                        \
  FIELD(float, maxTime, 10.0f)                                                           \
  /* Free rewards. */                                                                    \
  FIELD(std::string, itemBonusViewAds, "Skis")                                           \
  FIELD(Vector2, numberSkisBonus, 1.0f, 3.0f)                                            \
  FIELD(Vector2, numberKeyBonus, 1.0f, 2.0f)                                             \
  FIELD(int, timeShowInterstitial, 2)                                                    \
  FIELD(int, runTimeShowInterstitial, 0)                                                 \
  /* Resources registered at load. */                                                   \
  FIELD(SpriteList, listIconItem)                                                        \
  FIELD(SpriteList, listIconBonus)                                                       \
  FIELD(MissionList, listMissions)                                                       \
  FIELD(ChallengeList, listChallenge)                                                    \
  FIELD(SpriteRef, iconHeadStart)                                                        \
  FIELD(SpriteRef, iconScoreBooster)                                                     \
  FIELD(SpriteRef, iconAvatarNull)                                                       \
  FIELD(Vector2, KTCScenes, 480.0f, 800.0f)                                              \
  /* Missions and challenges. */                                                         \
  FIELD(bool, newMissions, false)                                                        \
  FIELD(bool, newChallenge, false)                                                       \
  FIELD(std::string, dataMissionsUse)                                                    \
  FIELD(std::string, dataChallengeUse)                                                   \
  FIELD(std::string, dataMissionsNew)                                                    \
  FIELD(std::string, dataChallengeNew)                                                   \
  FIELD(std::string, dataMissionsOld)                                                    \
  FIELD(std::string, dataChallengeOld)                                                   \
  FIELD(int, indexItemMissions, 0)                                                       \
  FIELD(int, totalItemMissions, 0)                                                       \
  FIELD(int, runItemMissions, 0)                                                         \
  FIELD(int, indexBonusMissions, 0)                                                      \
  FIELD(int, totalBonusMissions, 0)                                                      \
  FIELD(StringList, listTextRequire)                                                     \
  FIELD(StringList, listTextColect)                                                      \
  FIELD(int, indexBonusChallenge, 0)                                                     \
  FIELD(int, totalBonusChallenge, 0)                                                     \
  FIELD(bool, autoGetMissions, true)                                                     \
  FIELD(bool, autoGetChallenge, true)                                                    \
  /* Page roots and pools. */                                                            \
  FIELD(ObjectHandle, containMainGame)                                                   \
  FIELD(ObjectHandle, containHeroConstruct)                                              \
  FIELD(ObjectHandle, containAchievement)                                                \
  FIELD(ObjectHandle, containShopItem)                                                   \
  FIELD(ObjectHandle, containHighScore)                                                  \
  FIELD(ObjectHandle, containOpenBox)                                                    \
  FIELD(ObjectHandle, listResources)                                                     \
  FIELD(ObjectHandle, poolTerrains)                                                      \
  FIELD(ObjectHandle, poolOthers)                                                        \
  /* Tutorial. */                                                                        \
  FIELD(std::string, gameGuide, "YES")                                                   \
  FIELD(int, stepGuide, 0)                                                               \
  /* Audio, registered at load. */                                                       \
  FIELD(SourceList, audioSource)                                                         \
  FIELD(ClipRef, audioBackgrond)                                                         \
  FIELD(ClipRef, audioRoadBonus)                                                         \
  FIELD(ClipRef, audioButton)                                                            \
  FIELD(ClipRef, audioTapPlay)                                                           \
  FIELD(ClipRef, audioOpenBox)                                                           \
  FIELD(ClipRef, audioSwipeMove)                                                         \
  FIELD(ClipRef, audioSwipeUp)                                                           \
  FIELD(ClipRef, audioSwipeDown)                                                         \
  FIELD(ClipRef, audioUpSkis)                                                            \
  FIELD(ClipRef, audioCollider)                                                          \
  FIELD(ClipRef, audioColliderDie)                                                       \
  FIELD(ClipRef, audioSurprise)                                                          \
  FIELD(ClipRef, audioShowMessage)                                                       \
  FIELD(ClipRef, audioRocket)                                                            \
  FIELD(ClipRef, audioCable)                                                             \
  FIELD(ClipRef, audioTrapoline)                                                         \
  FIELD(ClipRef, audioBrokenGlass)                                                       \
  FIELD(ClipRef, audioParReborn)                                                         \
  FIELD(ClipRef, audioParColSkis)                                                        \
  FIELD(ClipRef, audioBonusText)                                                         \
  FIELD(ClipRef, audioEatBonusBox)                                                       \
  FIELD(ClipRef, audioPoStart)                                                           \
  FIELD(ClipRef, audioPoNear)                                                            \
  FIELD(ClipRef, audioPoFar)                                                             \
  /* Coin-sound pitch. */                                                                \
  FIELD(float, maxPitchCoin, 0.95f)                                                      \
  FIELD(float, minPitchCoin, 0.75f)                                                      \
  FIELD(float, pitchCoin, 0.95f)                                                         \
  FIELD(float, numChangePith, 0.04f)                                                     \
  FIELD(float, oldTime, 0.0f)                                                            \
  /* Effects, registered by the main page. */                                            \
  FIELD(ObjectHandle, parReborn)                                                         \
  FIELD(ObjectHandle, parSkisCollider)                                                   \
  FIELD(ObjectHandle, parSpeedFly)                                                       \
  FIELD(TextRef, textDebug)                                                              \
  /* Multiplayer, duel results and one-off bonuses. */                                   \
  FIELD(std::string, namePlayOnline)                                                     \
  FIELD(std::string, nameRoomOnline)                                                     \
  FIELD(StringList, listNamePlayer)                                                      \
  FIELD(bool, startViewOnline, false)                                                    \
  FIELD(int, winNow, 0)                                                                  \
  FIELD(int, loseNow, 0)                                                                 \
  FIELD(int, failNow, 0)                                                                 \
  FIELD(int, bonusFirst, 0)                                                              \
  FIELD(int, bonusWin, 0)                                                                \
  FIELD(int, totalWin, 0)                                                                \
  FIELD(int, oldTypeMessage, 2)                                                          \
  FIELD(std::string, codeSkisReward, "002")                                              \
  FIELD(float, oldTimePlayCoin, 0.0f)
// clang-format on
