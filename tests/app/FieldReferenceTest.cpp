// Tools that write registered fields back (the inspector) must tell references apart: a reference
// is saved as its target's name, and writing that text back would clear it.
#include <gtest/gtest.h>

#include "platform/object/TypeInfo.h"

TEST(FieldReference, ReferencesAreMarkedAndValuesAreNot) {
    struct Case {
        const char* type;
        const char* field;
        bool reference;
    };
    const Case cases[] = {
        {"Customer", "face", true},                      // a scene object
        {"Customer", "growFaceStageOneTextures", true},  // a list of assets
        {"Customer", "_customerID", false},
        {"GameManager", "gameConfig", true},
        {"GameManager", "initGrowTime", false},
        {"Transform", "localPosition", false},
    };
    for (const Case& c : cases) {
        const TypeInfo* type = TypeRegistry::Find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        const FieldInfo* f = type->FindField(c.field);
        ASSERT_NE(f, nullptr) << c.type << "." << c.field;
        EXPECT_EQ(f->reference, c.reference) << c.type << "." << c.field;
    }
}
