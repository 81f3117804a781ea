// The resource store: loading by path from the fixture folder, caching, refusing paths outside
// it, and reporting damaged assets without stopping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/App.h"
#include "platform/object/GameObject.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Reflect.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/PngCodec.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TextAsset.h"
#include "platform/scene/Texture2D.h"
#include "support/Harness.h"

namespace {
// A configuration asset as content defines them.
class SheetProbe : public Object {
    SALON_TYPE(SheetProbe)
public:
    // The defaults here matter to the malformed asset test, which expects a field with a bad value
    // to keep them.
    std::string title = "untitled";
    int count = 0;
    Color tint = Color::White();
    Ref<Material> material;
    Ref<GameObject> model;
    Ref<Component> seat;
    Ref<Sprite> icon;
};
}  // namespace

// The quoted names are the keys an asset file may use. A key that is not registered here, such as
// "colour", is reported as an unknown field, so renaming one means changing the fixture files too.
SALON_REGISTER(SheetProbe, void) {
    t.Field("title", &SheetProbe::title);
    t.Field("count", &SheetProbe::count);
    t.Field("tint", &SheetProbe::tint);
    t.Field("material", &SheetProbe::material);
    t.Field("model", &SheetProbe::model);
    t.Field("seat", &SheetProbe::seat);
    t.Field("icon", &SheetProbe::icon);
}

namespace {
// Counts the error lines captured since the capture was last cleared; lines of other levels are
// skipped. Tests compare it with an exact number to show that a failure is reported once and that
// success reports nothing.
int ErrorCount() {
    int n = 0;
    for (const LogLine& l : Log::Captured())
        if (l.level == LogLevel::Error) ++n;
    return n;
}

// Each test runs against the fixture folder with a harness of its own, which is constructed before
// SetUp sets the root. Tests that need links or files appearing later build a temporary folder and
// move the root there.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(std::string(SALON_TEST_FIXTURES) + "/Resources"); }
    // The root is static state that outlives the fixture, so a temporary folder set by one test
    // must not stay in force for the next.
    void TearDown() override { Resources::SetRoot(""); }
    Harness h;
};
}  // namespace

TEST_F(ResourcesTest, ConfigurationAssetLoadsItsFieldsAndReferences) {
    auto* sheet = Resources::Load<SheetProbe>("Data/Sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->name, "Sheet");
    EXPECT_EQ(sheet->title, "Emoji");
    EXPECT_EQ(sheet->count, 3);
    EXPECT_NEAR(sheet->tint.a, 128 / 255.f, 1e-6);
    // Compares addresses, not contents: a reference inside an asset has to resolve to the same
    // object that a direct load of its path returns.
    EXPECT_EQ(sheet->material.Get(), Resources::Load<Material>("Materials/Red"));
    EXPECT_EQ(sheet->material->color(), Color::Red());
    // a whole template, and a component inside one
    GameObject* seatTemplate = Resources::LoadTemplate("Templates/Seat");
    ASSERT_NE(seatTemplate, nullptr);
    EXPECT_EQ(sheet->model.Get(), seatTemplate);
    ASSERT_TRUE(sheet->seat);
    EXPECT_EQ(sheet->seat->Type()->name, "SeatProbe");
    // The referenced component sits on the child "Chair", not on the template's root, so the
    // reference must reach into the hierarchy.
    EXPECT_EQ(sheet->seat->gameObject(), seatTemplate->transform()->Find("Chair")->gameObject());
    // an image read as a sprite of the whole texture
    ASSERT_TRUE(sheet->icon);
    EXPECT_EQ(sheet->icon->texture.Get(), Resources::Load<Texture2D>("Textures/Tiny"));
    EXPECT_EQ(sheet->icon->rect, (Rect{0, 0, 3, 2}));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ResourcesTest, SamePathGivesTheSameObjectWithOrWithoutExtension) {
    struct Case {
        const char* a;
        const char* b;
    };
    for (Case c : {Case{"Data/Sheet", "Data/Sheet.json"}, Case{"Data/Notes", "Data/Notes.txt"},
                   Case{"Tables/Levels", "Tables/Levels.csv"}, Case{"Data/Sheet", "Data/./Sheet"},
                   Case{"Templates/Seat", "Templates/Seat.json"}, Case{"Textures/Tiny", "Textures/Tiny.png"}}) {
        Object* first = Resources::Load(c.a);
        // Without this check two failed loads would both return null and pass as the same object.
        ASSERT_NE(first, nullptr) << c.a;
        EXPECT_EQ(Resources::Load(c.a), first) << c.a;
        EXPECT_EQ(Resources::Load(c.b), first) << c.b;
    }
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ResourcesTest, TextAssetsKeepTheirTextWithoutByteOrderMark) {
    struct Case {
        const char* path;
        const char* text;
        size_t bytes;
    };
    // The text of Notes has 12 characters but its file has 15 bytes: `bytes` keeps the three-byte
    // UTF-8 mark that `text` leaves out. Levels has no mark, so both measure 14 + 9 + 9 = 32.
    for (Case c : {Case{"Data/Notes", "hello\nworld\n", 15}, Case{"Data/Notes.txt", "hello\nworld\n", 15},
                   Case{"Tables/Levels", "*id,name,gold\n1,Cut,10\n2,Dye,25\n", 32}}) {
        TextAsset* t = Resources::LoadText(c.path);
        ASSERT_NE(t, nullptr) << c.path;
        EXPECT_EQ(t->text, c.text) << c.path;
        EXPECT_EQ(t->bytes.size(), c.bytes) << c.path;
    }
    // a JSON file asked for as text is its text, a different object from the parsed asset
    TextAsset* json = Resources::LoadText("Data/Sheet");
    ASSERT_NE(json, nullptr);
    EXPECT_NE(json->text.find("\"SheetProbe\""), std::string::npos);
    // The cast brings both pointers to the same type for the comparison. One path can thus stand
    // for two live objects, depending on the type asked for.
    EXPECT_NE(static_cast<Object*>(json), Resources::Load("Data/Sheet"));
}

TEST_F(ResourcesTest, RefusesPathsOutsideTheFolderWithOneLine) {
    struct Case {
        const char* path;
        const char* why;
    };
    // The depth along the way decides: "Data/../../x" goes down one folder and up two, so it
    // leaves the root, while "Data/.." ends on the root itself and names no asset.
    for (Case c : {Case{"../x", "climbs out"}, Case{"/etc/passwd", "absolute"}, Case{"Data/../../x", "climbs out"},
                   Case{"..", "climbs out"}, Case{"", "empty"}, Case{"Data/..", "folder itself"}}) {
        Log::ClearCapture();
        EXPECT_EQ(Resources::Load(c.path), nullptr) << c.path;
        // An ASSERT, because back() on an empty capture is undefined. The capture is cleared for
        // each case, so the one line belongs to this path.
        ASSERT_EQ(ErrorCount(), 1) << c.path;
        const std::string& line = Log::Captured().back().text;
        EXPECT_NE(line.find("refused \"" + std::string(c.path) + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
    }
    // climbing out and back in stays inside: allowed
    EXPECT_NE(Resources::Load("Data/../Data/Sheet"), nullptr);
}

TEST_F(ResourcesTest, RefusesASymbolicLinkThatLeadsOutside) {
    std::string root = h.TempFolder() + "/Resources";
    std::string outside = h.TempFolder() + "/secret.txt";
    std::filesystem::create_directories(root + "/Data");
    std::ofstream(outside) << "secret";
    std::ofstream(root + "/Data/Inside.txt") << "fine";
    std::filesystem::create_symlink(outside, root + "/Data/Leak.txt");
    // Makes "Up/secret" lead to the text file beside the root. None of the linked paths contains
    // "..", so checking the path's text cannot catch them; the links have to be resolved.
    std::filesystem::create_directory_symlink(h.TempFolder(), root + "/Up");
    Resources::SetRoot(root);
    // An ordinary file under the same root loads, which shows that the refusals below come from
    // the links and not from the temporary root.
    EXPECT_NE(Resources::LoadText("Data/Inside"), nullptr);
    for (const char* path : {"Data/Leak", "Data/Leak.txt", "Up/secret"}) {
        Log::ClearCapture();
        EXPECT_EQ(Resources::LoadText(path), nullptr) << path;
        ASSERT_EQ(ErrorCount(), 1) << path;
        EXPECT_TRUE(h.Logged(LogLevel::Error, "resolves outside the resource folder")) << path;
    }
}

TEST_F(ResourcesTest, MissingAssetIsOneLineNamingThePath) {
    EXPECT_EQ(Resources::Load("Data/Nope"), nullptr);
    EXPECT_EQ(Resources::LoadText("Tables/Nope"), nullptr);
    EXPECT_EQ(ErrorCount(), 2);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "\"Data/Nope\" not found"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "\"Tables/Nope\" not found"));
    // a file added later is found: misses are not remembered
    std::string root = h.TempFolder();
    Resources::SetRoot(root);
    // This miss has to come before the file is created; otherwise the later load would not show
    // that a miss is forgotten.
    EXPECT_EQ(Resources::Load("Data/Late"), nullptr);
    std::filesystem::create_directories(root + "/Data");
    std::ofstream(root + "/Data/Late.txt") << "here";
    ASSERT_NE(Resources::LoadText("Data/Late"), nullptr);
    EXPECT_EQ(Resources::LoadText("Data/Late")->text, "here");
}

TEST_F(ResourcesTest, MalformedAssetIsReportedWithFileFieldAndExpectationAndStillLoads) {
    SheetProbe* bad = nullptr;
    EXPECT_NO_THROW(bad = Resources::Load<SheetProbe>("Data/BadSheet"));
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "Data/BadSheet.json: title: expected a text, got a number"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "Data/BadSheet.json: count: expected a whole number, got a text"));
    EXPECT_TRUE(h.Logged(LogLevel::Error, "Data/BadSheet.json: colour: SheetProbe has no field \"colour\""));
    // Exactly three errors: one for each bad field and one for the unknown key, so `tint` was read
    // without complaint.
    EXPECT_EQ(ErrorCount(), 3);
    // the bad fields keep their defaults, the good one is read
    EXPECT_EQ(bad->title, "untitled");
    EXPECT_EQ(bad->count, 0);
    // The default is white, so green can only have come from the file. The errors before it did
    // not stop the reading.
    EXPECT_EQ(bad->tint, Color::Green());
}

TEST_F(ResourcesTest, UnreadableFilesGiveNullAndOneLine) {
    struct Case {
        const char* path;
        const char* fragment;
    };
    // For the broken JSON only the file name and the colon are checked, which leaves the wording
    // of the parse error free to change.
    for (Case c : {Case{"Data/Broken", "Data/Broken.json: "}, Case{"Textures/Damaged", "Textures/Damaged.png: not a PNG file"}}) {
        Log::ClearCapture();
        Object* o = nullptr;
        EXPECT_NO_THROW(o = Resources::Load(c.path)) << c.path;
        EXPECT_EQ(o, nullptr) << c.path;
        EXPECT_EQ(ErrorCount(), 1) << c.path;
        EXPECT_TRUE(h.Logged(LogLevel::Error, c.fragment)) << c.path;
        // every further reference, as an asset or a sprite, is answered without reading it again
        EXPECT_EQ(Resources::Load(c.path), nullptr);
        // Unlike a missing file, one that failed to read is remembered. The capture is not cleared
        // in between, so a second attempt that reported again would raise the count to 2.
        EXPECT_EQ(Resources::Load<Sprite>(c.path), nullptr);
        EXPECT_EQ(ErrorCount(), 1) << c.path << ": reported once";
    }
}

TEST_F(ResourcesTest, WrongTypeIsRefused) {
    // The same path loads well as a SheetProbe elsewhere, so null here is due to the requested
    // type alone.
    EXPECT_EQ(Resources::Load<Material>("Data/Sheet"), nullptr);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "it is a SheetProbe, not a Material"));
    EXPECT_EQ(Resources::LoadTemplate("Materials/Red"), nullptr);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "\"Materials/Red\" is a Material, not a template"));
    // a component type wanted from a template is the root's component
    Object* probe = Resources::Load("Templates/Seat", TypeRegistry::Find("SeatProbe"));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(static_cast<Component*>(probe)->gameObject(), Resources::LoadTemplate("Templates/Seat"));
}

TEST_F(ResourcesTest, PngDecodesBottomRowFirst) {
    auto* tex = Resources::Load<Texture2D>("Textures/Tiny");
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(tex->width, 3);
    ASSERT_EQ(tex->height, 2);
    ASSERT_EQ(tex->pixels.size(), 3u * 2u * 4u);
    auto px = [&](int x, int y) {
        // Four bytes per pixel and rows stored from the bottom up: (2, 1) starts at (1 * 3 + 2) *
        // 4 = 20, the last four of the 24 bytes.
        const uint8_t* p = &tex->pixels[(static_cast<size_t>(y) * 3 + static_cast<size_t>(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // the file's top row (red, green, blue) is the texture's upper row
    EXPECT_EQ(px(0, 1), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(px(2, 1), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(px(0, 0), (std::vector<int>{255, 255, 255, 255}));
    // The colour channels stay at 255 beside an alpha of 128, so they are not multiplied by the
    // alpha on decoding.
    EXPECT_EQ(px(2, 0), (std::vector<int>{255, 0, 255, 128}));

    // and what is encoded decodes to the same pixels
    std::vector<uint8_t> file = PngCodec::Encode(*tex);
    Texture2D back;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(file, back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.pixels, tex->pixels);
}

TEST_F(ResourcesTest, SpritesComeFromImagesOrFromSpriteFiles) {
    auto* tex = Resources::Load<Texture2D>("Textures/Tiny");
    auto* whole = Resources::Load<Sprite>("Textures/Tiny");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->texture.Get(), tex);
    EXPECT_EQ(whole->rect, (Rect{0, 0, 3, 2}));
    // The sprite is cached beside the texture of the same path: repeated sprite loads give one
    // object, and an untyped load still gives the texture.
    EXPECT_EQ(Resources::Load<Sprite>("Textures/Tiny"), whole);
    EXPECT_EQ(Resources::Load("Textures/Tiny"), static_cast<Object*>(tex)) << "asked for nothing, an image is its texture";
    auto* part = Resources::Load<Sprite>("Sprites/Smile");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->texture.Get(), tex);
    // Starts at column 1 and is 2 wide and 2 high, so it covers the right two columns of the 3 by
    // 2 image.
    EXPECT_EQ(part->rect, (Rect{1, 0, 2, 2}));
    EXPECT_EQ(part->pivot, (Vector2{0, 0}));
    // a file of another type is found and refused as such
    EXPECT_EQ(Resources::Load<Texture2D>("Data/Sheet"), nullptr);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "it is a SheetProbe, not a Texture2D"));
}

TEST_F(ResourcesTest, BuiltinMeshesAndUnloading) {
    EXPECT_EQ(Resources::Load<Mesh>("Cube"), Mesh::Builtin("Cube"));
    // Held through a Ref because unloading ends the object's life: the Ref then reads empty, where
    // a plain pointer would be left dangling.
    Ref<Material> red(Resources::Load<Material>("Materials/Red"));
    ASSERT_TRUE(red);
    Resources::UnloadAll();
    EXPECT_FALSE(red) << "a reference to an unloaded asset reads empty";
    Material* again = Resources::Load<Material>("Materials/Red");
    ASSERT_NE(again, nullptr);
    // Read from the new object, which shows that the asset is loaded afresh after unloading, not
    // merely handed back as an empty shell.
    EXPECT_EQ(again->shader, "Toon");
    EXPECT_TRUE(Mesh::Builtin("Cube")) << "built-in meshes are not unloaded";
}

TEST(ProjectSettingsAsset, DeclaresTheTagsAndLayersContentNames) {
    Harness h;
    // Loading the settings replaces the process-wide product name, so the old one is saved first
    // and put back once the new one has been checked.
    std::string productBefore = App::ProductName();
    ASSERT_TRUE(ProjectSettings::Load(std::string(SALON_ASSET_DIR) + "/ProjectSettings.json"));
    EXPECT_EQ(App::ProductName(), "HairSalon");
    App::SetProductName(productBefore);  // other tests key their saves by the name they started with
    for (const char* tag : {"Untagged", "MainCamera", "Player", "RollerBlock"}) EXPECT_TRUE(ProjectSettings::HasTag(tag)) << tag;
    EXPECT_EQ(ProjectSettings::LayerNumber("Default"), 0);
    EXPECT_EQ(ProjectSettings::LayerNumber("UI"), 5);
    // Only a number above 0 is asked for, since 0 is the Default layer. The layer must be one of
    // its own, but which one is left to the settings file.
    EXPECT_GT(ProjectSettings::LayerNumber("Invisible"), 0) << "the layer a roller's shadow hides on";
    EXPECT_EQ(ProjectSettings::LayerNumber("UIModel"), 31) << "the model snapshot layer";
    EXPECT_FALSE(h.Logged(LogLevel::Error, "ProjectSettings"));
}
