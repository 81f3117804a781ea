// Income that may wait: a transaction begun with BeginWaitingTransaction is seen by every read at
// once, but may reach the file up to PrefStore::kMostWait later. A kill inside that second loses
// the income and nothing else; every ordinary write, transaction, DeleteAll, Save and close makes
// it durable first; WriteDue, frame by frame, writes it within the second.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/base/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqliteMemory.h"
#include "platform/store/SqlitePrefStore.h"

namespace fs = std::filesystem;

namespace {
// One payment credited, as the game credits it.
void Earn(PrefStore& store, int gold) {
    PrefTransaction credit(store, PrefTransaction::Durable::WithinMostWait);
    store.SetInt("gold", gold);
    EXPECT_TRUE(credit.Commit());
}

class HeldIncomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        std::string pattern = (fs::temp_directory_path() / "salon-held-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The save as a purchase left it: level 2, 50 gold, durable.
        auto store = OpenSqlitePrefStore(path());
        store->BeginTransaction();
        store->SetInt("level", 2);
        store->SetInt("gold", 50);
        ASSERT_TRUE(store->CommitTransaction());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return dir_ + "/prefs.db"; }

    // Runs `play` on the save in a child process that is then killed (no destructor, no exit
    // handler runs), and returns the save as the next launch finds it.
    std::unique_ptr<PrefStore> KilledAfter(const std::function<void(PrefStore&)>& play) {
        pid_t child = fork();
        if (child == 0) {
            auto store = OpenSqlitePrefStore(path());
            play(*store);
            kill(getpid(), SIGKILL);
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended otherwise";
        return OpenSqlitePrefStore(path());
    }

    std::string dir_;
};

TEST_F(HeldIncomeTest, ReadsSeeHeldIncomeAtOnce) {
    auto store = OpenSqlitePrefStore(path());
    Earn(*store, 80);
    EXPECT_EQ(store->GetInt("gold"), 80);
    EXPECT_TRUE(store->HasKey("gold"));
    EXPECT_EQ(store->GetFloat("gold", -1.f), -1.f) << "an integer read as a float is still the fallback";
    // Inside the next credit too, before and after its own write.
    store->BeginWaitingTransaction();
    EXPECT_EQ(store->GetInt("gold"), 80);
    store->SetInt("gold", 90);
    EXPECT_EQ(store->GetInt("gold"), 90);
    store->RollbackTransaction();
    EXPECT_EQ(store->GetInt("gold"), 80) << "a rolled-back credit leaves the held one";
}

TEST_F(HeldIncomeTest, AKillInsideTheSecondLosesIncomeButNeverAPurchaseOrALevel) {
    auto reopened = KilledAfter([](PrefStore& store) {
        Earn(store, 80);
        // A purchase: the income before it becomes durable with it.
        store.BeginTransaction();
        store.SetInt("level", 3);
        store.SetInt("gold", 30);
        store.CommitTransaction();
        // Income after it, killed inside its second.
        Earn(store, 60);
        Earn(store, 70);
    });
    EXPECT_EQ(reopened->GetInt("level"), 3);
    EXPECT_EQ(reopened->GetInt("gold"), 30) << "only the income of the last second is lost";
}

TEST_F(HeldIncomeTest, FramesMakeIncomeDurableWithinTheSecond) {
    const auto start = std::chrono::steady_clock::now();
    auto reopened = KilledAfter([](PrefStore& store) {
        Earn(store, 80);
        // Frames of 16 ms, as a window runs them, until the second is over.
        const auto earned = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - earned < std::chrono::duration<double>(PrefStore::kMostWait)) {
            store.WriteDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    });
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::duration<double>(PrefStore::kMostWait));
    EXPECT_EQ(reopened->GetInt("gold"), 80);
}

TEST_F(HeldIncomeTest, EveryDurableStepWritesTheHeldIncomeFirst) {
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> then;
        int gold;  // as the next launch finds it (-1: absent)
    };
    const Case cases[] = {
        {"a write outside a transaction", [](PrefStore& s) { s.SetInt("sound", 1); }, 80},
        {"an ordinary transaction that changes nothing",
         [](PrefStore& s) {
             s.BeginTransaction();
             s.SetInt("level", 2);
             s.CommitTransaction();
         },
         80},
        {"a rolled-back ordinary transaction",
         [](PrefStore& s) {
             PrefTransaction t(s);
             s.SetInt("level", 9);
         },
         80},
        {"Save", [](PrefStore& s) { s.Save(); }, 80},
        {"DeleteAll (the income goes with everything)", [](PrefStore& s) { s.DeleteAll(); }, -1},
        {"a credit rolled back", [](PrefStore& s) {
             s.BeginWaitingTransaction();
             s.SetInt("gold", 99);
             s.RollbackTransaction();
             s.Save();
         },
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();  // a fresh save for each case
        SetUp();
        auto reopened = KilledAfter([&c](PrefStore& store) {
            Earn(store, 80);
            c.then(store);
        });
        EXPECT_EQ(reopened->HasKey("gold") ? reopened->GetInt("gold") : -1, c.gold);
        EXPECT_EQ(reopened->HasKey("level") ? reopened->GetInt("level") : -1, c.gold < 0 ? -1 : 2);
    }
}

TEST_F(HeldIncomeTest, ClosingTheStoreWritesTheHeldIncome) {
    {
        auto store = OpenSqlitePrefStore(path());
        Earn(*store, 80);
    }
    EXPECT_EQ(OpenSqlitePrefStore(path())->GetInt("gold"), 80);
}

TEST_F(HeldIncomeTest, ACreditNestedInAPurchaseIsPartOfThePurchase) {
    auto reopened = KilledAfter([](PrefStore& store) {
        store.BeginTransaction();
        store.SetInt("level", 3);
        Earn(store, 75);  // nested: durable with the purchase's commit
        store.CommitTransaction();
    });
    EXPECT_EQ(reopened->GetInt("level"), 3);
    EXPECT_EQ(reopened->GetInt("gold"), 75);
}

// Once warmed up, credits and their writes to the file allocate nothing from the heap in SQLite
// (its allocator recycles its blocks) when the store installed it before SQLite's first use.
TEST(SqliteMemoryTest, SteadyWritesMakeNoNewHeapBlocks) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The allocator is SQLite's only when the store installed it before SQLite's first use
        // in this process (each test runs in a process of its own; run after others that used
        // SQLite first, the test is skipped).
        std::string pattern = (fs::temp_directory_path() / "salon-held-XXXXXX").string();
        if (!mkdtemp(pattern.data())) _exit(2);
        int code = 4;
        {
            auto store = OpenSqlitePrefStore(pattern + "/prefs.db");
            if (SqliteMemory::Install()) {
                for (int i = 0; i < 200; ++i) {  // warm-up
                    Earn(*store, i);
                    store->WriteDue();
                    store->Save();
                }
                const long before = SqliteMemory::HeapAllocations();
                for (int i = 0; i < 2000; ++i) {
                    Earn(*store, 1000 + i);
                    if (i % 10 == 0) store->Save();  // the held income written, a checkpoint
                }
                code = SqliteMemory::HeapAllocations() == before ? 0 : 1;
            }
        }
        fs::remove_all(pattern);
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "SQLite was in use in this process before the store";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "SQLite took new heap blocks in steady writes";
}
}  // namespace
