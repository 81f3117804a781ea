// Templates and scenes from JSON: internal references, placed templates with overrides, scenes
// with references between their roots, and one clear line per problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/App.h"
#include "platform/base/Json.h"
#include "platform/object/Reflect.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/ObjectPath.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "support/Harness.h"

namespace {
// Loads templates and scenes from JSON, through Resources or SceneLoader, and checks the object
// trees and error lines that come out. The fixture gives each test its own Harness, whose world
// receives instantiated templates and loaded scenes, while At and ProbeAt fetch objects and probes
// by path for comparison. SeatProbe supplies the data: its reflected fields take numbers and
// references from the JSON, and its hooks append to this shared list, so the order of activation
// can be read back. The list, the resource root and the asset folder outlive a single test, so
// they are set again around their use.
std::vector<std::string> g_hooks;

// A seat-like component with references of each kind.
class SeatProbe : public Component {
    SALON_TYPE(SeatProbe)
public:
    int seatNumber = 0;
    // Three reference forms: this one takes the named object itself, the two below take a
    // component found on the named object, so the JSON can name an object in every case.
    Ref<GameObject> chair;
    Ref<SeatProbe> peer;
    Ref<Renderer> renderer;
    // Writes the hook and the object's name, so a test can see whether a whole tree is awakened
    // before its first OnEnable.
    void Awake() override { g_hooks.push_back("Awake " + gameObject()->name); }
    void OnEnable() override { g_hooks.push_back("OnEnable " + gameObject()->name); }
};
}  // namespace

// The strings are the keys a SeatProbe may have in JSON. A key without an entry here is reported
// as an unknown field, as the BadSeat test expects for "nosuch".
SALON_REGISTER(SeatProbe, Component) {
    t.Field("seatNumber", &SeatProbe::seatNumber);
    t.Field("chair", &SeatProbe::chair);
    t.Field("peer", &SeatProbe::peer);
    t.Field("renderer", &SeatProbe::renderer);
}

namespace {
class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is static state of Resources, so TearDown sets it again; otherwise later tests
        // would look for their resources among these fixtures.
        Resources::SetRoot(std::string(SALON_TEST_FIXTURES) + "/Resources");
        g_hooks.clear();
    }
    void TearDown() override { Resources::SetRoot(""); }

    static GameObject* At(GameObject* root, const char* path) { return ObjectPath::Find(root, path); }
    // Gives null both when the path finds no object and when the object has no SeatProbe.
    static SeatProbe* ProbeAt(GameObject* root, const char* path) {
        GameObject* go = At(root, path);
        return go ? go->GetComponent<SeatProbe>() : nullptr;
    }
    // Counts Error lines alone, so a warning does not upset a test that expects zero. It counts
    // from the last time the capture was cleared.
    int Errors() const {
        int n = 0;
        for (const LogLine& l : Log::Captured())
            if (l.level == LogLevel::Error) ++n;
        return n;
    }
    // A member, so it is built before SetUp runs and destroyed after TearDown.
    Harness h;
};
}  // namespace

// Reads the template directly, without instantiating it, so the references must already be linked
// when LoadTemplate returns.
TEST_F(SceneLoaderTest, TemplateResolvesItsInternalReferences) {
    GameObject* seat = Resources::LoadTemplate("Templates/Seat");
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(seat->IsTemplate());
    GameObject* chair = At(seat, "Chair");
    ASSERT_NE(chair, nullptr);
    SeatProbe* root = seat->GetComponent<SeatProbe>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->seatNumber, 1);
    EXPECT_EQ(root->chair.Get(), chair);
    EXPECT_EQ(root->peer.Get(), chair->GetComponent<SeatProbe>()) << "an object reference picks the field's component";
    // The field is typed as the base Renderer but finds a MeshRenderer, so the component is
    // matched by base type as well as by exact type.
    EXPECT_EQ(root->renderer.Get(), chair->GetComponent<MeshRenderer>());
    EXPECT_EQ(chair->GetComponent<SeatProbe>()->chair.Get(), seat) << "\"\" is the root";
    EXPECT_EQ(chair->GetComponent<MeshFilter>()->mesh->name, "Cube");
    // This local offset is what the next test relies on for the world position of Seat2's chair.
    EXPECT_EQ(chair->transform()->localPosition(), (Vector3{0, 0.5f, 0}));
    EXPECT_FALSE(At(seat, "Guest")->activeSelf());
    EXPECT_EQ(At(seat, "Guest")->tag, "Player");
    EXPECT_EQ(Errors(), 0);
}

// Salon places Seat twice, as Seat1 and Seat2, and overrides values in the second. The template is
// then instantiated, so each reference has to be carried over twice: from the Seat file into the
// placement, and from the Salon template into the world's copy.
TEST_F(SceneLoaderTest, NestedTemplatesWithOverridesInstantiateWithReferencesRemapped) {
    GameObject* salonTpl = Resources::LoadTemplate("Templates/Salon");
    ASSERT_NE(salonTpl, nullptr);
    ASSERT_EQ(Errors(), 0);
    // Loaded on its own to compare with the placements: the override of seatNumber to 2 must not
    // show here.
    GameObject* seatTpl = Resources::LoadTemplate("Templates/Seat");
    Material* red = Resources::Load<Material>("Materials/Red");

    GameObject* salon = h.world().Instantiate(*salonTpl);
    GameObject* seat1 = At(salon, "Seat1");
    GameObject* seat2 = At(salon, "Seat2");
    ASSERT_NE(seat1, nullptr);
    ASSERT_NE(seat2, nullptr);

    // each placement has its own values; the override changed only the second
    EXPECT_EQ(ProbeAt(salon, "Seat1")->seatNumber, 1);
    EXPECT_EQ(ProbeAt(salon, "Seat2")->seatNumber, 2);
    EXPECT_EQ(seatTpl->GetComponent<SeatProbe>()->seatNumber, 1) << "the placed template itself is untouched";
    EXPECT_FALSE(At(salon, "Seat1/Guest")->activeSelf());
    EXPECT_TRUE(At(salon, "Seat2/Guest")->activeSelf());
    EXPECT_EQ(At(salon, "Seat2/Mirror")->tag, "MainCamera") << "a child added to a placement can be overridden";

    // references inside each placement point at that placement's copies in the world
    EXPECT_EQ(ProbeAt(salon, "Seat2")->chair.Get(), At(salon, "Seat2/Chair"));
    EXPECT_EQ(ProbeAt(salon, "Seat1")->chair.Get(), At(salon, "Seat1/Chair"));
    EXPECT_EQ(ProbeAt(salon, "Seat1/Chair")->chair.Get(), seat1);
    // references of the outer file into and between the placements too
    EXPECT_EQ(salon->GetComponent<SeatProbe>()->peer.Get(), ProbeAt(salon, "Seat2"));
    EXPECT_EQ(salon->GetComponent<SeatProbe>()->chair.Get(), At(salon, "Seat2/Chair"));
    // A link from one placement to its sibling, which the Seat template cannot contain by itself.
    // The next check shows that it was set on Seat2's chair without also appearing on Seat1's.
    EXPECT_EQ(ProbeAt(salon, "Seat2/Chair")->peer.Get(), ProbeAt(salon, "Seat1"));
    EXPECT_EQ(ProbeAt(salon, "Seat1/Chair")->peer.Get(), nullptr);
    // references to assets stay the assets
    EXPECT_EQ(At(salon, "Seat2/Chair")->GetComponent<Renderer>()->sharedMaterial(), red);
    // nothing of the copy belongs to a template
    salon->Walk([](GameObject* go) { EXPECT_FALSE(go->IsTemplate()) << go->name; });

    // poses: placement transforms and the template's own child offsets
    Vector3 p = At(salon, "Seat2/Chair")->transform()->position();
    // The chair's own local x is 0 in Seat, so the 2 has to come from the objects above it, while
    // y is the chair's local 0.5 with nothing added.
    EXPECT_NEAR(p.x, 2, 1e-6);
    EXPECT_NEAR(p.y, 0.5, 1e-6);
}

// BadSeat holds eight separate faults in members, components, fields, references, a child and a
// placement. None of them may throw or stop the load.
TEST_F(SceneLoaderTest, EachProblemIsOneLineAndTheRestLoads) {
    // Declared outside because EXPECT_NO_THROW runs its statement in a block of its own.
    GameObject* bad = nullptr;
    EXPECT_NO_THROW(bad = Resources::LoadTemplate("Templates/BadSeat"));
    ASSERT_NE(bad, nullptr);
    const char* const lines[] = {
        "Templates/BadSeat.json: Bad: colour: unknown member",
        "Templates/BadSeat.json: Bad: components[0]: unknown component type \"NoSuchComponent\"",
        "Templates/BadSeat.json: Bad: SeatProbe.seatNumber: expected a whole number, got a text",
        "Templates/BadSeat.json: Bad: SeatProbe.nosuch: SeatProbe has no field \"nosuch\"",
        "Templates/BadSeat.json: Bad: SeatProbe.chair: no object \"Missing/Child\" below Bad",
        "Templates/BadSeat.json: Bad/Kid: layer: unknown layer \"NoSuchLayer\"",
        "Templates/BadSeat.json: Bad/Placed: overrides[0]: no object \"Nope\" in the placed template",
        "Templates/BadSeat.json: Bad/Placed: SeatProbe.seatNumber: 1.5 is not a whole number in -2147483648..2147483647",
    };
    for (const char* line : lines) EXPECT_TRUE(h.Logged(LogLevel::Error, line)) << line;
    // Together with the loop this pins the log from both sides: each of the eight lines is
    // present, and a repeated or additional error would make the count nine.
    EXPECT_EQ(Errors(), static_cast<int>(std::size(lines)));
    // what was right is there
    EXPECT_NE(bad->GetComponent<SeatProbe>(), nullptr);
    EXPECT_NE(bad->GetComponent<MeshFilter>(), nullptr);
    EXPECT_NE(At(bad, "Kid"), nullptr);
    // The override asked for 1.5, which is refused rather than rounded, so the value from the Seat
    // template stays.
    EXPECT_EQ(ProbeAt(bad, "Placed")->seatNumber, 1);
    EXPECT_EQ(ProbeAt(bad, "Placed")->chair.Get(), At(bad, "Placed/Chair"));
}

// Without a check for self-placement, loading Loop would place Loop inside itself without end.
TEST_F(SceneLoaderTest, TemplatePlacingItselfIsReportedNotFollowed) {
    GameObject* loop = nullptr;
    EXPECT_NO_THROW(loop = Resources::LoadTemplate("Templates/Loop"));
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "places itself"));
    // the placement is an empty object, and the copy goes no deeper
    ASSERT_EQ(At(loop, "Inner")->ChildCount(), 1u);
    EXPECT_EQ(At(loop, "Inner")->ChildObject(0)->ChildCount(), 0u);
}

TEST_F(SceneLoaderTest, SceneLinksItsRootsAndActivatesEachAsAnInstantiation) {
    // Starts at -1 so that the later comparison with 0 also proves that LoadScene wrote the count.
    int errors = -1;
    // The asset folder is shared by the whole process. It is put back right after the load and
    // before the first ASSERT, since a failing ASSERT leaves the test at once and would skip the
    // restore.
    const std::string assets = App::AssetFolder();
    App::SetAssetFolder(SALON_TEST_FIXTURES);
    bool loaded = SceneLoader::LoadScene(h.world(), "Scenes/Main.json", &errors);
    App::SetAssetFolder(assets);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(errors, 0);
    World& w = h.world();
    // The camera, Manager and Salon, plus the inactive Hidden, which is looked up among the roots
    // further down.
    ASSERT_EQ(w.roots().size(), 4u);
    GameObject* cam = w.Find("Main Camera");
    GameObject* manager = w.Find("Manager");
    GameObject* salon = w.Find("Salon");
    ASSERT_TRUE(cam && manager && salon);
    // references between roots land on the world's objects
    EXPECT_EQ(manager->GetComponent<SeatProbe>()->chair.Get(), cam);
    // The target lies inside a template placed under another root, so this link can be resolved
    // only once Salon has been built.
    EXPECT_EQ(manager->GetComponent<SeatProbe>()->peer.Get(), ProbeAt(salon, "Seat2"));
    EXPECT_EQ(Camera::main(), cam->GetComponent<Camera>());
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->fieldOfView, 40);

    // per root: every creation hook, then every becoming-active hook; inactive objects wait
    std::vector<std::string> salonHooks(g_hooks.begin() + 2, g_hooks.end());
    // The first two entries belong to Manager and the remainder to Salon. Hidden must not appear
    // anywhere, since it is inactive.
    EXPECT_EQ((std::vector<std::string>(g_hooks.begin(), g_hooks.begin() + 2)),
              (std::vector<std::string>{"Awake Manager", "OnEnable Manager"}));
    // Parents come before their children, and Seat1's subtree before Seat2's. All five Awake calls
    // precede the first OnEnable, so an OnEnable may rely on every active probe in its own root
    // being awake. Chair appears twice because each seat has one.
    EXPECT_EQ(salonHooks, (std::vector<std::string>{"Awake Salon", "Awake Seat1", "Awake Chair", "Awake Seat2", "Awake Chair",
                                                    "OnEnable Salon", "OnEnable Seat1", "OnEnable Chair", "OnEnable Seat2",
                                                    "OnEnable Chair"}));
    GameObject* hidden = nullptr;
    for (const auto& r : w.roots())
        if (r->name == "Hidden") hidden = r.get();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    // Cleared so that the comparison below sees just what SetActive causes: the Awake that was
    // held back, then OnEnable.
    g_hooks.clear();
    hidden->SetActive(true);
    EXPECT_EQ(g_hooks, (std::vector<std::string>{"Awake Hidden", "OnEnable Hidden"}));
}

// Four entries with one fault each, parsed from text here so that the array positions in the
// messages are easy to follow. The bare 7 has no name and is therefore reported by its index,
// objects[1].
TEST_F(SceneLoaderTest, SceneProblemsAreReportedAndTheRestLoads) {
    JsonValue scene;
    std::string error;
    ASSERT_TRUE(ParseJson(R"({"objects": [
        {"name": "A", "components": [{"type": "SeatProbe", "chair": {"ref": "B/Nope"}}]},
        7,
        {"name": "B", "tag": "NotATag"},
        {"template": "Templates/Nope", "name": "C"}
    ]})",
                          scene, error))
        << error;
    int errors = 0;
    // Returns true despite the four faults: a fault inside an entry is counted, while the scene as
    // a whole still counts as loaded.
    EXPECT_TRUE(SceneLoader::LoadSceneJson(h.world(), scene, "Scenes/Test.json", &errors));
    const char* const lines[] = {
        "Scenes/Test.json: A: SeatProbe.chair: no object \"B/Nope\" in the scene",
        "Scenes/Test.json: objects[1]: expected a scene object, got a number",
        "Scenes/Test.json: B: tag: unknown tag \"NotATag\"",
        "Scenes/Test.json: C: template: \"Templates/Nope\" not found",
    };
    for (const char* line : lines) EXPECT_TRUE(h.Logged(LogLevel::Error, line)) << line;
    EXPECT_EQ(errors, static_cast<int>(std::size(lines)));
    // The count handed back and the errors in the log must agree, so a fault can be neither
    // counted silently nor logged without being counted.
    EXPECT_EQ(Errors(), errors);
    EXPECT_NE(h.world().Find("A"), nullptr);
    EXPECT_NE(h.world().Find("B"), nullptr);
    EXPECT_NE(h.world().Find("C"), nullptr) << "a placement of a missing template is an empty object";

    // Drops the scene errors above, so the checks below match lines from the LoadScene calls that
    // follow.
    Log::ClearCapture();
    EXPECT_FALSE(SceneLoader::LoadScene(h.world(), "../outside"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "LoadScene: refused \"../outside\""));
    EXPECT_FALSE(SceneLoader::LoadScene(h.world(), "Scenes/Missing"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "LoadScene: cannot read"));
    // This file exists and loads by its relative path in the test above, so the refusal is due to
    // the path being absolute.
    EXPECT_FALSE(SceneLoader::LoadScene(h.world(), std::filesystem::absolute(SALON_TEST_FIXTURES).string() + "/Scenes/Main.json"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "absolute paths are not allowed"));
}

// Content that could mean two things is an error naming the file and the objects: two roots of
// one name a reference starts with, and a key given twice in one object.
TEST_F(SceneLoaderTest, AmbiguousContentIsAnErrorNamingTheObjects) {
    JsonValue scene;
    std::string error;
    // Only the first UIRoot has a Button, yet the reference is still ambiguous: the root's name
    // alone decides, before the rest of the path is looked at.
    ASSERT_TRUE(ParseJson(R"({"objects": [
        {"name": "UIRoot", "children": [{"name": "Button"}]},
        {"name": "Seat", "components": [{"type": "SeatProbe", "chair": {"ref": "UIRoot/Button"}}]},
        {"name": "UIRoot"},
        {"name": "Twice"}, {"name": "Twice"}
    ]})",
                          scene, error))
        << error;
    int errors = 0;
    // Ambiguity counts as one error but does not fail the load, unlike the repeated key further
    // down, which makes LoadScene return false.
    EXPECT_TRUE(SceneLoader::LoadSceneJson(h.world(), scene, "Scenes/Test.json", &errors));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "Scenes/Test.json: objects[0] and objects[2] are both root objects named "
                                          "\"UIRoot\", and the reference \"UIRoot/Button\" could mean either"));
    EXPECT_EQ(errors, 1) << "two roots no reference names are no fault";

    const std::string file = h.TempFolder() + "/Scenes/Keys.json";
    std::filesystem::create_directories(h.TempFolder() + "/Scenes");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadScene reads it.
    std::ofstream(file) << R"({"objects": [{"name": "A", "active": true, "active": false}]})";
    App::SetAssetFolder(h.TempFolder());
    Log::ClearCapture();
    // Given without ".json", yet the error names Keys.json, so the extension is added by the
    // loader.
    EXPECT_FALSE(SceneLoader::LoadScene(h.world(), "Scenes/Keys"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "Scenes/Keys.json: the key \"active\" appears twice in the object at objects[0] (\"A\")"));
    // The checks between the two SetAssetFolder calls are EXPECTs, which do not leave the test, so
    // this reset is reached even when they fail.
    App::SetAssetFolder(SALON_ASSET_DIR);
}

TEST_F(SceneLoaderTest, CloneTemplateIsADeepCopyWithInnerReferencesRemapped) {
    GameObject* seat = Resources::LoadTemplate("Templates/Seat");
    ASSERT_NE(seat, nullptr);
    // The caller owns the copy. It stays a template and is not placed in the world.
    std::unique_ptr<GameObject> copy = SceneLoader::CloneTemplate(*seat);
    ASSERT_TRUE(copy->IsTemplate());
    EXPECT_EQ(copy->GetComponent<SeatProbe>()->chair.Get(), At(copy.get(), "Chair"));
    // Guards the check above: the copy's chair reference has to lead to a new object, not to the
    // chair of the source template.
    EXPECT_NE(At(copy.get(), "Chair"), At(seat, "Chair"));
    EXPECT_FALSE(At(copy.get(), "Guest")->activeSelf());
}
