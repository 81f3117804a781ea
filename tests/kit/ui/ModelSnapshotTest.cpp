// Model snapshots and sign markers, from the real configuration assets: one rig per model template
// under the far rig parent, 5 units apart, the model on layer 31 except its inactive parts, images
// sharing their rig's texture; sign markers from the configured or the given template.
#include <gtest/gtest.h>

#include "kit/ui/UIModelFactory.h"
#include "kit/ui/UISignSystem.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "support/Harness.h"

namespace {
class ModelSnapshotTest : public ::testing::Test {
protected:
    // The guest model is not an asset of its own here: it is the first object named "Guest" found
    // while walking the seat template. If an asset is missing, the fatal asserts stop the test
    // before its body runs.
    void SetUp() override {
        ui = h.world().CreateGameObject("UI", nullptr, true);
        ui->AddComponent<Canvas>();
        // the salon guest's model inside the seat template, as the gallery shows it
        if (GameObject* seat = Resources::LoadTemplate("Templates/Salon/Seat"))
            seat->Walk([this](GameObject* go) {
                if (!guest && go->name == "Guest") guest = go;
            });
        block = Resources::LoadTemplate("Templates/Gallery/Block");
        ASSERT_NE(guest, nullptr);
        ASSERT_NE(block, nullptr);
    }
    // Accepts a null rig, so a failed lookup gives a null camera here.
    static Camera* CameraOf(GameObject* rig) { return rig ? rig->GetComponent<Camera>() : nullptr; }

    // The fixture is built anew for each test, so each one starts with its own world and its own
    // factory state.
    Harness h;
    GameObject* ui = nullptr;
    GameObject* guest = nullptr;
    GameObject* block = nullptr;
};

TEST_F(ModelSnapshotTest, OneRigPerTemplateSideBySideFarFromTheField) {
    UIModelFactory& f = UIModelFactory::Instance();
    // The order block, guest, block matters: the first two requests each make a rig, and the third
    // has to find the first one's, so three images share two rigs.
    GameObject* a = f.CreateModelImage(block, ui->transform());
    GameObject* b = f.CreateModelImage(guest, ui->transform());
    GameObject* c = f.CreateModelImage(block, ui->transform());
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(f.rigCount(), 2) << "the second request for a template reuses its rig";
    Transform* root = f.CameraRoot();
    EXPECT_EQ(root->gameObject()->name, "CameraRoot");
    EXPECT_TRUE(root->gameObject()->survivesSceneChange);
    EXPECT_EQ(root->position(), (Vector3{1000, 1000, 1000}));
    GameObject* rigA = f.RigOf(block);
    GameObject* rigB = f.RigOf(guest);
    ASSERT_TRUE(rigA && rigB);
    EXPECT_EQ(rigA->transform()->parent(), root);
    // Rigs are placed 5 units apart along x under the shared parent, in order of creation: block's
    // rig is first at x = 0, guest's is second at x = 5.
    EXPECT_EQ(rigA->transform()->localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(rigB->transform()->localPosition(), (Vector3{5, 0, 0}));

    RawImage* ia = a->GetComponent<RawImage>();
    RawImage* ic = c->GetComponent<RawImage>();
    ASSERT_TRUE(ia && ic);
    EXPECT_EQ(ia->texture.Get(), ic->texture.Get()) << "both images show the one rig's texture";
    // An image shows the very texture its rig's camera renders into, which is why two images of
    // one template need only one camera.
    EXPECT_EQ(ia->texture.Get(), CameraOf(rigA)->targetTexture.Get());
    EXPECT_NE(CameraOf(rigA)->targetTexture.Get(), CameraOf(rigB)->targetTexture.Get()) << "each rig its own copy";
    EXPECT_EQ(a->transform()->parent(), ui->transform());
}

TEST_F(ModelSnapshotTest, TheModelCopyIsOnLayer31ExceptItsInactiveParts) {
    UIModelFactory& f = UIModelFactory::Instance();
    // The template belongs to this unique_ptr, not to the factory. It has to stay alive through
    // the RigOf lookup below, which uses its address.
    std::unique_ptr<GameObject> owned = GameObject::CreateTemplate("Model");
    GameObject* model = owned.get();
    // Position and scale differ from the defaults, so the checks below prove that the copy is
    // reset to the origin and to scale 1.
    model->transform()->SetLocalPosition({3, 4, 5});
    model->transform()->SetLocalScale({2, 2, 2});
    GameObject* shown = model->CreateChild("Shown");
    GameObject* hidden = model->CreateChild("Hidden");
    hidden->SetActive(false);
    // This child is active itself but sits under an inactive parent. It shows that the layer
    // change skips the whole branch below an inactive part, not just the part itself.
    GameObject* belowHidden = hidden->CreateChild("BelowHidden");
    (void)shown;
    (void)belowHidden;
    f.CreateModelImage(model, ui->transform());
    GameObject* rig = f.RigOf(model);
    ASSERT_NE(rig, nullptr);
    // The rig's first child is an anchor, and the model copy is the anchor's only child.
    Transform* anchor = rig->transform()->GetChild(0);
    ASSERT_EQ(anchor->childCount(), 1);
    GameObject* copy = anchor->GetChild(0)->gameObject();
    EXPECT_EQ(copy->layer, UIModelFactory::cameraLayer);
    EXPECT_EQ(copy->transform()->localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(copy->transform()->localScale(), (Vector3{1, 1, 1}));
    // Children keep their creation order: index 0 is Shown, which moves to layer 31, and index 1
    // is Hidden, which stays on layer 0 along with its child.
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->layer, 31);
    EXPECT_EQ(copy->transform()->GetChild(1)->gameObject()->layer, 0) << "inactive parts keep their layer";
    EXPECT_EQ(copy->transform()->GetChild(1)->GetChild(0)->gameObject()->layer, 0);
}

TEST_F(ModelSnapshotTest, ARigParentThatIsGoneIsMadeAgain) {
    UIModelFactory& f = UIModelFactory::Instance();
    Transform* first = f.CameraRoot();
    EXPECT_EQ(f.CameraRoot(), first);
    // The parent is destroyed behind the factory's back. A frame has to pass before the object is
    // gone and CameraRoot has to make a new one.
    h.world().Destroy(first->gameObject());
    h.Frames(1);
    Transform* second = f.CameraRoot();
    // The new parent is checked by its position, not by comparing addresses, since a new object
    // may be given the address of the destroyed one.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->position(), (Vector3{1000, 1000, 1000}));
}

TEST_F(ModelSnapshotTest, ARigDestroyedElsewhereIsBuiltAgain) {
    UIModelFactory& f = UIModelFactory::Instance();
    f.CreateModelImage(block, ui->transform());
    // Only the rig is destroyed, not its parent, so the factory has to notice that its entry for
    // this template is dead and build another rig.
    h.world().Destroy(f.RigOf(block));
    h.Frames(1);
    GameObject* image = f.CreateModelImage(block, ui->transform());
    ASSERT_NE(image, nullptr);
    GameObject* rig = f.RigOf(block);
    ASSERT_NE(rig, nullptr);
    // The new image must show the rebuilt rig's texture rather than the one of the destroyed rig.
    EXPECT_EQ(image->GetComponent<RawImage>()->texture.Get(), CameraOf(rig)->targetTexture.Get());
}

TEST_F(ModelSnapshotTest, NoModelGivesNothingAndALogLine) {
    EXPECT_EQ(UIModelFactory::Instance().CreateModelImage(nullptr, ui->transform()), nullptr);
    EXPECT_TRUE(h.Logged(LogLevel::Error, "no model template"));
}

TEST_F(ModelSnapshotTest, SignMarkersComeFromTheConfigurationOrTheGivenTemplate) {
    UISignSystem& signs = UISignSystem::Instance();
    // A pointer to member function lets one loop run the same checks on all three creators; name
    // is what the configured template's copy is called.
    struct Case {
        GameObject* (UISignSystem::*create)(Transform*, const GameObject*);
        const char* name;
    };
    const Case cases[] = {
        {&UISignSystem::CreateRedPointInUI, "RedPoint"},
        {&UISignSystem::CreateNewInUI, "NewSign"},
        {&UISignSystem::CreateStaticNewImgInUI, "NewStaticGreen"},
    };
    // Serves all three creators as the caller's own template. Its name differs from the configured
    // ones, so the result shows which template was used.
    std::unique_ptr<GameObject> own = GameObject::CreateTemplate("OwnMarker", true);
    for (const Case& c : cases) {
        // A null template selects the marker from the configuration.
        GameObject* made = (signs.*c.create)(ui->transform(), nullptr);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->name, c.name);
        EXPECT_EQ(made->transform()->parent(), ui->transform());
        GameObject* given = (signs.*c.create)(ui->transform(), own.get());
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(given->name, "OwnMarker") << "a given template wins over the configured one";
    }
}
}  // namespace
