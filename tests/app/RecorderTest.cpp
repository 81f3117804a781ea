// The recorder's view of the save: each key as the run found it before touching it, whatever the
// run then did (a write rolled back with its transaction, a delete, a key it never read).
#include <gtest/gtest.h>

#include "platform/store/PrefStore.h"
#include "runner/Recorder.h"

TEST(Recorder, KeepsTheSaveAsTheRunFoundIt) {
    std::unique_ptr<PrefStore> save = MakeMemoryPrefStore();
    save->SetInt("gold", 5);
    save->SetFloat("grow", 5.8f);
    save->SetString("row", "[1, 2]");
    save->SetInt("gone", 1);
    save->SetInt("untouched", 9);

    const std::string path = testing::TempDir() + "/recorder-test.rep";
    Recorder recorder;
    std::string why;
    ASSERT_TRUE(recorder.Open(path, 3, "Main", why)) << why;
    std::unique_ptr<PrefStore> store = recorder.Watch(std::move(save));
    {
        PrefTransaction t(*store);
        store->SetInt("gold", 7);  // written without a read first, then rolled back
        EXPECT_EQ(store->GetInt("gold"), 7);
    }
    EXPECT_EQ(store->GetInt("gold"), 5);
    EXPECT_EQ(store->GetFloat("grow"), 5.8f);
    store->SetString("row", "[3]");
    store->DeleteKey("gone");
    EXPECT_FALSE(store->HasKey("fresh"));
    store->SetInt("fresh", 1);
    ASSERT_TRUE(recorder.Finish(why)) << why;

    ReplayData d;
    ASSERT_TRUE(ReadReplay(path, d, why)) << why;
    EXPECT_EQ(d.seed, 3u);
    std::unique_ptr<PrefStore> replayed = d.MakeStore();
    EXPECT_EQ(replayed->GetInt("gold", -1), 5);
    EXPECT_EQ(replayed->GetFloat("grow", -1), 5.8f);
    EXPECT_EQ(replayed->GetString("row", "?"), "[1, 2]");
    EXPECT_EQ(replayed->GetInt("gone", -1), 1);
    EXPECT_FALSE(replayed->HasKey("fresh"));
    EXPECT_FALSE(replayed->HasKey("untouched")) << "only what the run touched is recorded";
}
