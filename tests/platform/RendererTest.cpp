// Renderers' own material copies, world boxes, the built-in meshes and camera projections.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/RendererMaterial.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "support/Harness.h"

namespace {
// Builds small object trees in a Harness world and checks what renderers, meshes and cameras
// report about them. Cube() gives an object a mesh and a renderer, and the material tests then
// compare pointers, because only the address tells a renderer's own copy from the material it was
// given. The order of reads matters there: sharedMaterial() leaves the renderer as it is, while
// the first material() call makes the copy. The bounds, mesh and camera tests compare computed
// positions with values worked out by hand, within a tolerance.
class RendererTest : public ::testing::Test {
protected:
    // An object with a cube mesh and a renderer drawing `shared`.
    MeshRenderer* Cube(const char* name, Material* shared, Transform* parent = nullptr) {
        GameObject* go = h.world().CreateGameObject(name, parent);
        go->AddComponent<MeshFilter>()->mesh = Mesh::Builtin("Cube");
        auto* r = go->AddComponent<MeshRenderer>();
        // With a null `shared` the material list is not set at all; the bounds tests use that,
        // since they need only the mesh.
        if (shared) r->SetSharedMaterials({shared});
        return r;
    }
    // Declared before the harness, so it is destroyed after it: the renderers in the harness's
    // world point at this material.
    Material asset;  // stands for a material asset shared by several objects
    Harness h;
};

void ExpectNear(Vector3 a, Vector3 b, const char* what, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}
// Near 1000 neighbouring floats are about 6e-5 apart, so ExpectNear's default of 1e-5 would demand
// an exact result; this leaves room for some sixteen steps of rounding.
constexpr float kPixel = 1e-3f;  // single-precision projections to a 1000-pixel screen
}  // namespace

TEST_F(RendererTest, OrdinaryAccessCopiesTheSharedMaterialOncePerRenderer) {
    asset.SetColor(Color::White());
    MeshRenderer* left = Cube("LeftScissors", &asset);
    MeshRenderer* right = Cube("RightScissors", &asset);
    EXPECT_EQ(left->sharedMaterial(), &asset);

    // This read makes the copy, so the check that the renderer still shows the asset has to come
    // before it.
    Material* own = left->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &asset);
    EXPECT_EQ(left->material(), own) << "copied once";
    EXPECT_EQ(left->materials(), (std::vector<Material*>{own}));
    own->SetColor(Color(1, 1, 1, 0));  // fade one pair

    EXPECT_EQ(asset.color(), Color::White()) << "the shared asset is untouched";
    EXPECT_EQ(right->sharedMaterial(), &asset) << "the other renderer still draws the asset";
    // This call makes the right renderer's copy, taken from a still white asset after the left
    // copy was faded. The sharedMaterial() check above must run first, or it would find the copy.
    EXPECT_EQ(right->material()->color(), Color::White());
    EXPECT_NE(right->material(), own);
    EXPECT_EQ(left->sharedMaterial(), own) << "after the copy the renderer draws its own";
}

TEST_F(RendererTest, MaterialsGivenToTheOrdinarySettersAreUsedAsTheyAre) {
    Material second, extra;
    MeshRenderer* r = Cube("Face", nullptr);
    r->SetSharedMaterials({&asset, &second});
    // take the array, add one, put it back: the renderer keeps its copies and the added material
    std::vector<Material*> list = r->materials();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0], &asset);
    EXPECT_NE(list[1], &second);
    list.push_back(&extra);
    // The list holds two copies and one foreign material. A renderer that copied on every set
    // would return other pointers below, and the comparison would fail.
    r->SetMaterials(list);
    EXPECT_EQ(r->materials(), list) << "no second copy, and the added one is not copied";

    // one material given to several renderers stays one material
    MeshRenderer* strandA = Cube("StrandA", &asset);
    MeshRenderer* strandB = Cube("StrandB", &asset);
    strandA->SetMaterial(&extra);
    strandB->SetMaterial(&extra);
    EXPECT_EQ(strandA->material(), &extra);
    EXPECT_EQ(strandB->material(), &extra);

    // going back to the shared view means a fresh copy on the next ordinary read
    strandA->SetSharedMaterial(&asset);
    EXPECT_EQ(strandA->sharedMaterial(), &asset);
    EXPECT_NE(strandA->material(), &asset);
}

TEST_F(RendererTest, InstantiatedCopiesGetTheirOwnMaterials) {
    auto tpl = GameObject::CreateTemplate("Scissors");
    tpl->AddComponent<MeshFilter>()->mesh = Mesh::Builtin("Cube");
    tpl->AddComponent<MeshRenderer>()->SetSharedMaterials({&asset});
    auto* a = h.world().Instantiate(*tpl)->GetComponent<Renderer>();
    auto* b = h.world().Instantiate(*tpl)->GetComponent<Renderer>();
    EXPECT_EQ(a->sharedMaterial(), &asset);
    // The second renderer has not copied yet. Its copy is made on the next line, so a colour
    // leaking into the asset would show up there as well.
    a->material()->SetColor(Color::Red());
    EXPECT_EQ(b->material()->color(), Color::White());
    EXPECT_EQ(asset.color(), Color::White());
    // the lookup animation curves use is the renderer's own material
    EXPECT_EQ(RendererMaterial::Of(a->gameObject()), a->material());

    // the copies go with their renderer
    Ref<Material> copy(a->material());
    Destroy(a->gameObject());
    // The check waits for one frame, so the test does not require Destroy to take effect at once.
    h.Frames(1);
    EXPECT_FALSE(copy);
}

TEST_F(RendererTest, BoundsFollowTheTransformThroughParents) {
    GameObject* parent = h.world().CreateGameObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    MeshRenderer* r = Cube("Block", nullptr, parent->transform());
    r->transform()->SetLocalPosition({1, 0, 0});

    Bounds b = r->bounds();
    // The child's offset of 1 is scaled by the parent's 2 and added to its position: 10 + 2 * 1 =
    // 12. The cube's half size of 0.5 doubles to 1.
    ExpectNear(b.center, {12, 0, 0}, "centre moved and scaled");
    ExpectNear(b.extents, {1, 1, 1}, "extents scaled");

    r->transform()->SetLocalEulerAngles({0, 45, 0});
    b = r->bounds();
    float diag = std::sqrt(2.f);
    // A box of half size 1 turned 45 degrees about y reaches cos 45 + sin 45 = 1.414 along x and
    // z; its height does not change.
    ExpectNear(b.extents, {diag, 1, diag}, "rotated box is the box of the turned cube");

    r->transform()->SetLocalScale({1, 3, 1});
    r->transform()->SetLocalEulerAngles({0, 0, 0});
    // Per axis it is half size times local scale times parent scale: 0.5 * 3 * 2 = 3 for y, and
    // 0.5 * 1 * 2 = 1 for x and z.
    ExpectNear(r->bounds().extents, {1, 3, 1}, "scales multiply down the hierarchy");

    // no mesh: an empty box at the object's position
    GameObject* bare = h.world().CreateGameObject("Bare", parent->transform());
    bare->transform()->SetLocalPosition({0, 1, 0});
    Bounds none = bare->AddComponent<MeshRenderer>()->bounds();
    ExpectNear(none.center, {10, 2, 0}, "no mesh: centre");
    ExpectNear(none.extents, {0, 0, 0}, "no mesh: size");

    // a skinned renderer names its own mesh
    GameObject* skinned = h.world().CreateGameObject("Skinned");
    auto* s = skinned->AddComponent<SkinnedMeshRenderer>();
    s->sharedMesh = Mesh::Builtin("Capsule");
    ExpectNear(s->bounds().extents, {0.5f, 1, 0.5f}, "skinned");
}

TEST_F(RendererTest, BuiltinMeshesHaveTheirSizesAndOutwardTriangles) {
    struct Case {
        const char* name;
        Vector3 extents;
    };
    for (Case c : {Case{"Cube", {0.5f, 0.5f, 0.5f}}, Case{"Sphere", {0.5f, 0.5f, 0.5f}}, Case{"Quad", {0.5f, 0.5f, 0}},
                   Case{"Cylinder", {0.5f, 1, 0.5f}}, Case{"Capsule", {0.5f, 1, 0.5f}}}) {
        Mesh* m = Mesh::Builtin(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->name, c.name);
        ExpectNear(m->bounds.extents, c.extents, c.name);
        ExpectNear(m->bounds.center, {0, 0, 0}, c.name);
        // Normals and texture coordinates run parallel to the vertices. The loop below uses one
        // index for both vertices and normals, so a shorter array would be read past its end.
        ASSERT_EQ(m->normals.size(), m->vertices.size()) << c.name;
        ASSERT_EQ(m->uvs.size(), m->vertices.size()) << c.name;
        ASSERT_GT(m->TriangleCount(), 0u) << c.name;
        // every triangle faces the way its vertices' normals do
        int inward = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], cc = m->vertices[m->indices[i + 2]];
            Vector3 n = m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] + m->normals[m->indices[i + 2]];
            // The cross product of two edges gives the side the winding faces. Only the sign of
            // the dot product counts, so the summed normals need no normalising; a triangle
            // without area yields 0 and is counted as wrong too.
            if (Vector3::Dot(Vector3::Cross(b - a, cc - a), n) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << c.name;
    }
    EXPECT_EQ(Mesh::Builtin("Teapot"), nullptr);
    EXPECT_EQ(Mesh::Builtin("Quad")->normals[0], (Vector3{0, 0, -1}));
}

TEST_F(RendererTest, CameraProjectsAndCastsRaysThroughTheSameScreenPoints) {
    h.world().input().screenSize = {1000, 500};
    GameObject* go = h.world().CreateGameObject("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);

    // the point ahead is the screen's centre at its distance
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {500, 250, 10}, "centre", kPixel);
    // the top edge of the view at distance 10: tan(30 degrees) * 10
    float top = std::tan(30.f * Mathf::Deg2Rad) * 10;
    ExpectNear(cam->WorldToScreenPoint({0, top, 0}), {500, 500, 10}, "top edge", kPixel);
    // The screen is twice as wide as high, so the right edge lies twice as far out as the top one:
    // about 11.55 against 5.77 at distance 10.
    ExpectNear(cam->WorldToScreenPoint({2 * top, 0, 0}), {1000, 250, 10}, "right edge", kPixel);

    struct Case {
        Vector3 world;
    };
    for (Case c : {Case{{1, 2, 3}}, Case{{-4, 0.5f, 20}}, Case{{0, 0, 0}}}) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        ExpectNear(cam->ScreenToWorldPoint(s), c.world, "screen and back", 1e-4f);
        Ray ray = cam->ScreenPointToRay(s);
        EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5);
        // the ray passes through the point
        Vector3 toPoint = c.world - ray.origin;
        // The direction has length 1, so this dot product is the distance along the ray to the
        // spot nearest the point. If the ray missed the point, GetPoint would return a different
        // position.
        float along = Vector3::Dot(toPoint, ray.direction);
        ExpectNear(ray.GetPoint(along), c.world, "ray through the point", 1e-4f);
    }

    // orthographic: parallel rays, size is half the height
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // Half the height is 5 and the aspect is 2, so half the width is 10 and (10, 5) lands exactly
    // on the upper right corner. The third value is still the distance from the camera.
    ExpectNear(cam->WorldToScreenPoint({10, 5, 0}), {1000, 500, 10}, "orthographic corner", kPixel);
    // Taken at a screen corner, where a perspective ray would lean outwards.
    ExpectNear(cam->ScreenPointToRay({0, 0, 0}).direction, {0, 0, 1}, "orthographic ray");

    // a target texture sets the size
    RenderTexture rt(200, 200);
    cam->targetTexture = &rt;
    EXPECT_EQ(cam->pixelWidth(), 200);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.f);

    // only enabled cameras tagged MainCamera count
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    // The camera is enabled again first, so the tag alone can be the reason main() finds nothing.
    go->tag = "Untagged";
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RendererTest, CullingMaskSelectsLayers) {
    Camera cam;
    cam.cullingMask = (1 << 0) | (1 << 5);
    EXPECT_TRUE(cam.DrawsLayer(0));
    EXPECT_TRUE(cam.DrawsLayer(5));
    EXPECT_FALSE(cam.DrawsLayer(8));
    cam.cullingMask = -1;
    EXPECT_TRUE(cam.DrawsLayer(31));
    // A mask of -1 has all 32 bits set, and 31 is the last of them. Layer 32 needs a range check,
    // since shifting a 32-bit value by 32 is undefined in C++.
    EXPECT_FALSE(cam.DrawsLayer(32));
}
