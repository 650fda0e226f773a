/*
 * Checks what Instantiate copies, which references it redirects, when a clone wakes, and what the
 * searches by component type find. Sources are either built in the scene under an inactive parent
 * or loaded as templates through Assets; in both cases they stay asleep while their clones wake.
 * Gun supplies references of many shapes, and Probe logs its callbacks under its object's name,
 * which a clone shares with its source, so a count in the log covers both. Moody is for the one
 * case in which copying field by field cannot work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/math/MathTestUtil.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Probes.h"
#include "platform/scene/World.h"
#include "support/EngineFixture.h"

using engine::Assets;
using engine::Behaviour;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using enginetest::CountCalls;
using enginetest::Gun;
using enginetest::GunStat;
using enginetest::Marker;
using enginetest::Probe;
using mathtest::Near;

namespace {

// Lists its second field only while a flag it does not list is set: a field
// list a clone cannot follow, since the clone starts with the flag unset.
class Moody : public engine::Component {
    ENGINE_COMPONENT(Moody)
  public:
    bool talkative = false;
    int first = 0;
    int second = 0;
    void Fields(engine::FieldVisitor& v) override {
        v.Field("first", first);
        // The walk over a talkative source yields two fields, while the walk over its new clone
        // yields one, because the flag itself is never copied.
        if (talkative) {
            v.Field("second", second);
        }
    }
};

class Cloning : public enginetest::EngineFixture {
  protected:
    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* child = GameObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        return child;
    }
};

// The scene-template pattern: an inactive holder keeps a hierarchy that is
// cloned whenever one is needed.
TEST_F(Cloning, ReferencesInsideTheHierarchyAreRemappedAndOthersKept) {
    GameObject* holder = GameObject::Create("Templates");
    // Done before anything is added below, so that the components of the hierarchy never wake.
    holder->SetActive(false);
    GameObject* runner = Child(holder, "Runner");
    GameObject* turret = Child(runner, "Turret");
    GameObject* muzzle = Child(turret, "Muzzle");
    Marker* marker = turret->AddComponent<Marker>();
    marker->id = 7;
    GameObject* outside = GameObject::Create("Outside");
    Gun* outsideGun = outside->AddComponent<Gun>();
    GameObject* otherTemplate = Assets::Load("Towers/Gun2");
    ASSERT_NE(otherTemplate, nullptr);

    // The references set here cover the shapes a clone has to follow: to an object, a transform
    // and a component, in a list, in a nested struct and in a list of structs. Some point into the
    // runner's hierarchy and others out of it.
    Gun* gun = runner->AddComponent<Gun>();
    gun->self = runner;
    gun->turretObject = turret;
    gun->muzzle = muzzle->transform();
    gun->marker = marker;
    // Mixes targets inside and outside the hierarchy, so each element has to be decided on its
    // own.
    gun->shootPoints = {muzzle->transform(), turret->transform(), outside->transform()};
    gun->baseStat.effect = muzzle;
    gun->stats = {GunStat{}, GunStat{}};
    gun->stats[1].effect = turret;
    gun->stats[0].effect = outside;
    gun->nextLevel = outsideGun;
    gun->prevLevel = otherTemplate;
    gun->range = 12;
    EXPECT_FALSE(gun->hasAwoken());

    // Clones the runner and not its holder. The runner's own active flag is still set, so the
    // clone, which has no inactive parent, is active and wakes inside the call.
    GameObject* clone = engine::Instantiate(*runner);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->activeInHierarchy()) << "a clone is a root of the active scene";
    Gun* copy = clone->GetComponent<Gun>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->hasAwoken());
    GameObject* turretCopy = clone->transform()->Find("Turret")->gameObject();
    Transform* muzzleCopy = clone->transform()->Find("Turret/Muzzle");
    ASSERT_NE(muzzleCopy, nullptr);

    // What pointed into the source's hierarchy now points to the counterpart in the clone; the
    // three references to "Outside" and the one to the template are the same as in the source.
    EXPECT_EQ(copy->self.get(), clone);
    EXPECT_EQ(copy->turretObject.get(), turretCopy);
    EXPECT_EQ(copy->muzzle.get(), muzzleCopy);
    EXPECT_EQ(copy->marker.get(), turretCopy->GetComponent<Marker>());
    EXPECT_EQ(copy->marker->id, 7);
    ASSERT_EQ(copy->shootPoints.size(), 3u);
    EXPECT_EQ(copy->shootPoints[0].get(), muzzleCopy);
    EXPECT_EQ(copy->shootPoints[1].get(), turretCopy->transform());
    EXPECT_EQ(copy->shootPoints[2].get(), outside->transform());
    EXPECT_EQ(copy->baseStat.effect.get(), muzzleCopy->gameObject());
    EXPECT_EQ(copy->stats[1].effect.get(), turretCopy);
    EXPECT_EQ(copy->stats[0].effect.get(), outside);
    EXPECT_EQ(copy->nextLevel.get(), outsideGun);
    EXPECT_EQ(copy->prevLevel.get(), otherTemplate);
    EXPECT_EQ(copy->range, 12);

    // The source keeps its own references and stays asleep.
    EXPECT_EQ(gun->self.get(), runner);
    EXPECT_EQ(gun->marker.get(), marker);
    EXPECT_EQ(gun->shootPoints[0].get(), muzzle->transform());
    EXPECT_FALSE(gun->hasAwoken());
    EXPECT_FALSE(runner->activeInHierarchy());
}

TEST_F(Cloning, AnInactiveSourceGivesAnInactiveCloneThatWakesWhenActivated) {
    GameObject* source = GameObject::Create("Sleeper");
    source->SetActive(false);
    // Added while the object is inactive, so the source's probe does not wake either.
    source->AddComponent<Probe>();
    GameObject* clone = engine::Instantiate(*source);
    EXPECT_FALSE(clone->activeSelf());
    EXPECT_EQ(CountCalls("Sleeper.Awake"), 0);
    // The clone bears the source's name, so a count of one means that one of the two woke; the
    // last check shows that it was not the source.
    clone->SetActive(true);
    EXPECT_EQ(CountCalls("Sleeper.Awake"), 1);
    EXPECT_EQ(CountCalls("Sleeper.OnEnable"), 1);
    EXPECT_FALSE(source->GetComponent<Probe>()->hasAwoken());
}

TEST_F(Cloning, InstantiateWakesTheCloneInsideTheCallAtTheGivenPose) {
    GameObject* tower = Assets::Load("Towers/Gun1");
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(tower->isTemplate());
    EXPECT_FALSE(tower->activeInHierarchy());
    GameObject* holder = GameObject::Create("Holder");
    // Moved and turned, so that a world pose and a local pose under this parent differ. With a
    // parent at the origin, mixing them up would go unnoticed.
    holder->transform()->SetPosition({10, 0, 0});
    holder->transform()->SetRotation(Quaternion::Euler(0, 90, 0));

    const Vector3 at(1, 2, 3);
    const Quaternion facing = Quaternion::Euler(0, 45, 0);
    GameObject* placed = engine::Instantiate(*tower, at, facing);
    // The whole log so far: loading the template wrote nothing, and the clone had its Awake and
    // OnEnable before Instantiate returned. Start is not among them, as no frame has run.
    EXPECT_EQ(enginetest::Calls(), (std::vector<std::string>{"Gun1.Awake", "Gun1.OnEnable"}));
    EXPECT_TRUE(Near(placed->transform()->position(), at));
    EXPECT_TRUE(mathtest::SameRotation(placed->transform()->rotation(), facing));
    EXPECT_EQ(placed->transform()->parent(), nullptr);
    EXPECT_EQ(placed->scene(), scene_);
    EXPECT_EQ(placed->layer(), 9);
    EXPECT_EQ(placed->tag(), "Tower");

    GameObject* underParent = engine::Instantiate(*tower, at, facing, holder->transform());
    EXPECT_EQ(underParent->transform()->parent(), holder->transform());
    // The pose is given in world space even with a parent, so it must come out unchanged here. The
    // tolerance leaves room for rounding on the way through the turned parent.
    EXPECT_TRUE(Near(underParent->transform()->position(), at, 1e-4f));
    EXPECT_TRUE(mathtest::SameRotation(underParent->transform()->rotation(), facing));

    // Without a pose the template's local pose is kept, under the parent.
    GameObject* local = engine::Instantiate(*tower, holder->transform());
    EXPECT_TRUE(Near(local->transform()->localPosition(), Vector3::zero()));
    // The scale comes from the template. The local position of zero puts the clone at its parent's
    // position.
    EXPECT_TRUE(Near(local->transform()->localScale(), Vector3(2, 2, 2)));
    EXPECT_TRUE(Near(local->transform()->position(), Vector3(10, 0, 0)));

    // A template's clone points into itself and keeps the link to the next
    // level's template; the template still points into its own hierarchy.
    const Gun* source = tower->GetComponent<Gun>();
    const Gun* copy = placed->GetComponent<Gun>();
    EXPECT_EQ(copy->self.get(), placed);
    EXPECT_EQ(copy->turretObject.get(), placed->transform()->Find("Turret")->gameObject());
    EXPECT_EQ(copy->baseStat.effect.get(),
              placed->transform()->Find("Turret/Barrel")->gameObject());
    EXPECT_EQ(copy->stats[1].effect.get(), placed);
    EXPECT_EQ(copy->shootPoints[0].get(), placed->transform()->Find("Turret/Barrel/Muzzle"));
    // The next level lies outside the cloned hierarchy, so the clone shares the very component the
    // template refers to.
    EXPECT_EQ(copy->nextLevel.get(), source->nextLevel.get());
    EXPECT_EQ(copy->nextLevel->gameObject(), Assets::Load("Towers/Gun2"));
    EXPECT_EQ(source->self.get(), tower);
    EXPECT_EQ(source->marker.get(),
              tower->transform()->Find("Turret")->gameObject()->GetComponent<Marker>());

    // One for each of the three clones made above. The template has the same name and would have
    // raised the count had it woken.
    EXPECT_EQ(CountCalls("Gun1.Awake"), 3);
    EXPECT_FALSE(tower->GetComponent<Probe>()->hasAwoken()) << "templates never wake";
    // The inactive child of the template stays inactive in every clone.
    EXPECT_FALSE(placed->transform()->Find("Base")->gameObject()->activeSelf());
}

// Until the end of the frame a destroyed object is still in memory, and a
// clone of it would wake in the scene: both forms refuse it.
TEST_F(Cloning, InstantiateRefusesADestroyedSourceInEitherForm) {
    GameObject* source = GameObject::Create("Doomed");
    source->AddComponent<Probe>();
    engine::Destroy(source);
    ASSERT_TRUE(source->IsDestroyed());
    // Taken after Destroy and with no frame run since, so the doomed source is counted both times.
    // An equal count at the end shows that the refused calls left no half-made clone behind.
    const std::size_t objects = engine::World::objectCount();
    Quiet();
    engine::LogCapture log;
    EXPECT_EQ(engine::Instantiate(*source), nullptr);
    EXPECT_EQ(engine::Instantiate(*source, Vector3(1, 0, 0), Quaternion::identity()), nullptr);
    // One error for each form of the call.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the object to clone has been destroyed"));
    EXPECT_EQ(engine::World::objectCount(), objects);
    EXPECT_EQ(CountCalls("Doomed.Awake"), 1) << "only the source woke";
}

TEST_F(Cloning, ATemplateChangeReachesEveryLaterCloneOnly) {
    GameObject* tower = Assets::Load("Towers/Gun1");
    ASSERT_NE(tower, nullptr);
    GameObject* before = engine::Instantiate(*tower);
    // Changes the loaded template itself. The earlier clone has its own copy of the list and keeps
    // 5, and loading the same name again gives the changed template, not a fresh one from the
    // data.
    tower->GetComponent<Gun>()->stats[0].damage = 50;
    GameObject* after = engine::Instantiate(*tower);
    EXPECT_EQ(before->GetComponent<Gun>()->stats[0].damage, 5);
    EXPECT_EQ(after->GetComponent<Gun>()->stats[0].damage, 50);
    EXPECT_EQ(Assets::Load("Towers/Gun1")->GetComponent<Gun>()->stats[0].damage, 50);
    // Clones of a component answer the clone's counterpart.
    Gun* third =
        engine::Instantiate(*tower->GetComponent<Gun>(), Vector3::zero(), Quaternion::identity());
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, tower->GetComponent<Gun>());
    EXPECT_EQ(third->self.get(), third->gameObject());
}

// A programmer error: stops a debug build, and is logged naming the type in
// a release build, where the clone keeps what was copied before the lists
// parted.
using CloningDeathTest = Cloning;
// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has a second name.
TEST_F(CloningDeathTest, AFieldListThatDependsOnUnlistedStateIsCaught) {
    GameObject* source = GameObject::Create("Moody");
    auto* moody = source->AddComponent<Moody>();
    moody->talkative = true;
    moody->first = 1;
    moody->second = 2;
#ifdef NDEBUG
    engine::LogCapture log;
    GameObject* clone = engine::Instantiate(*source);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cloning " + moody->type().name));
    EXPECT_EQ(clone->GetComponent<Moody>()->first, 1);
    // The source's 2 is not carried over: the clone's walk never reached this field, so it keeps
    // its default.
    EXPECT_EQ(clone->GetComponent<Moody>()->second, 0);
#else
    // The statement runs in a child process, so the stop ends that process and not the test run;
    // the text is matched against what it wrote to the error stream.
    EXPECT_DEATH(engine::Instantiate(*source), "must walk as its source's did");
#endif
}

TEST_F(Cloning, FindObjectsOfTypeSeesActiveObjectsAndFollowsInheritance) {
    GameObject::Create("Plain")->AddComponent<Probe>();
    GameObject::Create("Early")->AddComponent<enginetest::EarlyProbe>();
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Probe>();
    off->SetActive(false);
    GameObject* gunHolder = GameObject::Create("Gunner");
    gunHolder->AddComponent<Gun>();
    ASSERT_NE(Assets::Load("Towers/Gun1"), nullptr);  // templates are never found

    auto names = [](const auto& found) {
        std::vector<std::string> out;
        for (const auto* component : found) {
            out.emplace_back(component->name());
        }
        return out;
    };
    using Names = std::vector<std::string>;
    // Asking for a type also finds the types derived from it, hence "Early". The results come in
    // the order in which the objects were created.
    EXPECT_EQ(names(engine::FindObjectsOfType<Probe>()), (Names{"Plain", "Early"}));
    // Including inactive objects adds "Off" but not the loaded Gun1 template, although that has a
    // probe too.
    EXPECT_EQ(names(engine::FindObjectsOfType<Probe>(true)), (Names{"Plain", "Early", "Off"}));
    EXPECT_EQ(names(engine::FindObjectsOfType<enginetest::EarlyProbe>()), (Names{"Early"}));
    EXPECT_EQ(names(engine::FindObjectsOfType<Behaviour>()), (Names{"Plain", "Early", "Gunner"}));
    EXPECT_EQ(engine::FindObjectOfType<Gun>()->gameObject(), gunHolder);
    // The loaded template has markers in its hierarchy, but no object of the scene has one.
    EXPECT_EQ(engine::FindObjectOfType<Marker>(), nullptr);
}

TEST_F(Cloning, GetComponentsInChildrenSkipsInactiveBranchesUnlessAsked) {
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Marker>()->id = 1;
    Child(root, "On")->AddComponent<Marker>()->id = 2;
    GameObject* off = Child(root, "Off");
    off->AddComponent<Marker>()->id = 3;
    Child(off, "UnderOff")->AddComponent<Marker>()->id = 4;
    // "UnderOff" keeps its own active flag and is inactive only through its parent, so the search
    // has to leave out the whole branch.
    off->SetActive(false);

    auto ids = [](const std::vector<Marker*>& found) {
        std::vector<int> out;
        for (const Marker* m : found) {
            out.push_back(m->id);
        }
        return out;
    };
    // The object the search starts from is included, and a parent comes before its children.
    EXPECT_EQ(ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4}));
    // Starting from an inactive object finds nothing, not even its own component, unless inactive
    // ones are asked for.
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(off->GetComponentInChildren<Marker>(true)->id, 3);
    Transform* under = root->transform()->Find("Off/UnderOff");
    // The upward search also begins with the object itself and, unlike the downward one, finds
    // components on inactive objects without being asked. Once the object's own marker is gone, it
    // goes on to the parent's.
    EXPECT_EQ(under->gameObject()->GetComponentInParent<Marker>()->id, 4);
    engine::DestroyImmediate(under->gameObject()->GetComponent<Marker>());
    EXPECT_EQ(under->gameObject()->GetComponentInParent<Marker>()->id, 3);

    // A template is looked into as stored, inactive parts included.
    GameObject* tower = Assets::Load("Towers/Gun1");
    ASSERT_NE(tower, nullptr);
    // Both markers are found without asking for inactive ones, although nothing in a template is
    // active in the hierarchy.
    EXPECT_EQ(ids(tower->GetComponentsInChildren<Marker>()), (std::vector<int>{7, 3}));
}

}  // namespace
