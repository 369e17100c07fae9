// Alarms: an attacker that comes near any animal of a herd sends the whole
// herd running; the herd walks again once that attacker is more than 30
// units from the animal that gave the alarm, and alarms during a flight are
// ignored.
#include <gtest/gtest.h>

#include "tests/game/prey/herd_world.h"

namespace game::test {
namespace {

using sv::Vec3;

class HerdAlarm : public HerdWorld, public ::testing::WithParamInterface<HerdKind> {};

TEST_P(HerdAlarm, TheWholeHerdRunsUntilTheAttackerIsMoreThan30UnitsFromTheAlarmedAnimal) {
  const HerdKind& kind = GetParam();
  Floor();
  Herd herd = MakeHerd(kind, {Vec3(0.f), Vec3(10.f, 0.f, 0.f), Vec3(20.f, 0.f, 0.f)});
  sv::Object* lion = Attacker(Vec3(0.f, 0.f, -80.f));
  Wake();
  const Animals& animals = herd.manager->animals;
  Frames(3);
  ASSERT_TRUE(AllEating(animals));
  EXPECT_FALSE(herd.manager->managerIsWarned);

  // Near the first animal only, a few body lengths from its trigger's edge.
  Beside(*lion, herd.animals[0], 5.f);
  Frames(3);
  EXPECT_TRUE(herd.manager->managerIsWarned);
  EXPECT_TRUE(AllRunning(animals));

  // The herd runs on; 29 units from the alarmed animal is still too near.
  for (int i = 0; i < 60; ++i) {
    Beside(*lion, herd.animals[0], 29.f);
    Frames(1);
  }
  EXPECT_TRUE(herd.manager->managerIsWarned);
  EXPECT_TRUE(AllRunning(animals));

  Beside(*lion, herd.animals[0], 31.f);
  Frames(1);
  EXPECT_FALSE(herd.manager->managerIsWarned);
  EXPECT_TRUE(AllWalking(animals));
}

TEST_P(HerdAlarm, OnlyTheFirstAlarmOfAFlightCounts) {
  const HerdKind& kind = GetParam();
  Floor();
  Herd herd = MakeHerd(kind, {Vec3(0.f), Vec3(0.f, 0.f, 10.f), Vec3(25.f, 0.f, 0.f)});
  sv::Object* first = Attacker(Vec3(0.f, 0.f, -80.f));
  sv::Object* second = Attacker(Vec3(20.f, 0.f, -80.f));
  sv::Object* third = Attacker(Vec3(40.f, 0.f, -80.f));
  Wake();
  const Animals& animals = herd.manager->animals;
  Beside(*first, herd.animals[0], 4.f);
  Frames(3);
  ASSERT_TRUE(herd.manager->managerIsWarned);

  // A second attacker comes to the far animal and leaves again: the flight goes on.
  auto strayAlarm = [&] {
    second->transform.SetPosition(herd.animals[2].hunterSensor->transform.position() +
                                  Vec3(4.f, 0.f, 0.f));
    Frames(3);
    second->transform.SetPosition(Vec3(90.f, 0.f, -90.f));
    Frames(30);
    EXPECT_TRUE(herd.manager->managerIsWarned);
    EXPECT_TRUE(AllRunning(animals));
  };
  strayAlarm();

  // The first attacker leaves the first alarmed animal: the herd walks.
  Beside(*first, herd.animals[0], 31.f);
  Frames(1);
  EXPECT_FALSE(herd.manager->managerIsWarned);
  EXPECT_TRUE(AllWalking(animals));

  // A new flight, which nothing left over from the last one ends.
  Beside(*third, herd.animals[1], 4.f);
  Frames(3);
  EXPECT_TRUE(herd.manager->managerIsWarned);
  strayAlarm();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HerdAlarm, ::testing::ValuesIn(kAllHerds),
                         [](const auto& info) { return std::string(info.param.name); });

struct TagCase {
  const char* tag;
  bool alarms;
};

TEST_F(HerdWorld, OnlyCollidersWhoseTagHoldsAttackerRaiseTheAlarm) {
  const TagCase cases[] = {{"PlayerAttacker", true},
                           {"Attacker", true},
                           {"Player", false},
                           {"PreySensor", false},
                           {"playerattacker", false}};
  Floor();
  std::vector<Herd> herds;
  std::vector<sv::Object*> comers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Vec3 at(-80.f + 35.f * static_cast<float>(i), 0.f, 0.f);
    herds.push_back(MakeHerd(kZebras, {at}));
    comers.push_back(Attacker(at + Vec3(0.f, 0.f, -60.f), cases[i].tag));
  }
  Wake();
  for (size_t i = 0; i < std::size(cases); ++i) Beside(*comers[i], herds[i].animals[0], 4.f);
  Frames(3);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(herds[i].manager->managerIsWarned, cases[i].alarms) << cases[i].tag;
    EXPECT_EQ(herds[i].animals[0].mover->eating, !cases[i].alarms) << cases[i].tag;
  }
}

TEST_F(HerdWorld, AnAttackerThatIsGoneEndsTheFlight) {
  Floor();
  Herd herd = MakeHerd(kZebras, {Vec3(0.f), Vec3(3.f, 0.f, 0.f)});
  sv::Object* lion = Attacker(Vec3(0.f, 0.f, -80.f));
  Wake();
  Beside(*lion, herd.animals[0], 4.f);
  Frames(3);
  ASSERT_TRUE(herd.manager->managerIsWarned);
  scene.Destroy(lion);
  Frames(2);
  EXPECT_FALSE(herd.manager->managerIsWarned);
  EXPECT_TRUE(AllWalking(herd.manager->animals));
}

}  // namespace
}  // namespace game::test
