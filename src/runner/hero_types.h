// The hero's states, the clips it can be playing and the sides a contact can touch. The
// chaser replays the states, the collision handling produces the sides.
#pragma once

#include <cstdint>

namespace tramvolta {

enum class StatusHero : std::int32_t {
  idle = 0,  // declared, never set
  run = 1,
  jump = 2,
  down = 3,   // declared, never set: the roll keeps the state it interrupts
  left = 4,   // declared, never set
  right = 5,  // declared, never set
  fall = 6,
  fallA = 7,  // crashed head-on or backwards
  fallB = 8,  // crashed back into the scene (the cracked screen follows), or stopped
  fallC = 9,  // caught by the chaser
};

// The clip that is playing, and the running style the power-ups impose (runNormal..runBonus).
enum class TypeAniRun : std::int32_t {
  none = 0,
  idleMenu = 1,
  runNormal = 2,
  runMagnet = 3,
  runSkis = 4,
  runSkisMagnet = 5,
  runRocket = 6,
  runRocketMagnet = 7,
  runCable = 8,
  runCableMagnet = 9,
  runJumper = 10,
  runBonus = 11,
  jumpNormal = 12,
  jumpPower = 13,
  jumpMagnet = 14,
  jumpMagnetPower = 15,
  jumpSkis = 16,
  jumpSkisPower = 17,
  jumpSkisMagnet = 18,
  jumpSkisMagnetPower = 19,
  fallNormal = 20,
  fallMagnet = 21,
  fallSkis = 22,
  fallSkisMagnet = 23,
  fallRocket = 24,
  fallCable = 25,
  fallJumper = 26,
  moveNormalLeft = 27,
  moveMagnetLeft = 28,
  moveSkisLeft = 29,
  moveSkisMagnetLeft = 30,
  moveRocketLeft = 31,
  moveRocketMagnetLeft = 32,
  moveCableLeft = 33,
  moveCableMagnetLeft = 34,
  moveNormalRight = 35,
  moveMagnetRight = 36,
  moveSkisRight = 37,
  moveSkisMagnetRight = 38,
  moveRocketRight = 39,
  moveRocketMagnetRight = 40,
  moveCableRight = 41,
  moveCableMagnetRight = 42,
  downNormal = 43,
  downMagnet = 44,
  downSkis = 45,
  downSkisMagnet = 46,
  callSkis = 47,
  balloonUp = 48,
  balloonDown = 49,
  balloonDriver = 50,
  seeSideLeft = 51,
  seeSideRight = 52,
  wallLeftSkis = 53,
  wallRightSkis = 54,
  wallLeftSkisMagnet = 55,
  wallRightSkisMagnet = 56,
  dieFront = 57,
  dieBack = 58,
  dieBackScene = 59,
  dieCatch = 60,
};

// The side of the hero a contact touches.
enum class TypeCollider : std::int32_t {
  top = 0,  // declared, never produced
  bottom = 1,
  right = 2,
  left = 3,
  front = 4,
  slower = 5,
};

}  // namespace tramvolta
