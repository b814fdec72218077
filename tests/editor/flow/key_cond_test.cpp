// "キー条件": the 19 key combos, the press-time rule and "1～∞", short key
// vectors from files, and what OK and cancel leave in the record.
#include "cond_fixture.h"

#include "editor/flow/key_cond_dialog.h"
#include "game/records/action_tables.h"

namespace {

using namespace ct;
using namespace key_cond;

// Every dialog here edits a bare key-condition record, not a command.
class KeyCondTest : public CondTest {
protected:
    // Queues the script, opens the key-condition dialog on the record through a context that
    // points at it, and returns DoModal's result: 1 for OK, 0 for cancel.
    int Run(cEdKeyCond& keys, std::function<void(HWND)> script) {
        KeyCondEditContext ctx{&keys, 0};
        Then(std::move(script));
        cKeyCondDialog dialog(kIdKeyCondDialog, &owner_, 1, &ctx, &group_, nullptr, 1);
        return static_cast<int>(dialog.DoModal(0));
    }
    static cEdKeyCond Sample() {
        cEdKeyCond k;
        // Writes by index, so it relies on a default record already holding kKeyCount key entries.
        // The states cycle 0, 1, 2, 0, …
        for (int i = 0; i < kKeyCount; ++i) k.m_vcKey[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 3);
        k.m_cFrontBack = 1;
        k.m_nTimeMin = 5;
        k.m_nTimeMax = 40;
        k.m_cKeyLogic = 2;
        return k;
    }
};

}  // namespace

TEST_F(KeyCondTest, OkWithoutChangesAndCancelAfterChangesLeaveTheBytes) {
    for (bool ok : {true, false}) {
        cEdKeyCond keys = Sample();
        std::vector<unsigned char> before = RecordBytes(keys);
        std::vector<std::string> shown;
        EXPECT_EQ(Run(keys,
                      [&](HWND dlg) {
                          EXPECT_EQ(Caption(dlg), J("キー条件"));
                          // Records the item each of the 19 combos shows, read before any edit.
                          for (WORD id : kKeyCombos) shown.push_back(Item(dlg, id, Sel(dlg, id)));
                          // The OK path returns right away, so no edits are made on that pass.
                          if (ok) return Ok(dlg);
                          Pick(dlg, kKeyCombos[3], 0);
                          Type(dlg, kTimeMin, "7");
                          Click(dlg, kAnyTime);
                          Cancel(dlg);
                      }),
                  ok ? 1 : 0);
        EXPECT_EQ(RecordBytes(keys), before) << (ok ? "OK" : "cancel");
        ASSERT_EQ(shown.size(), 19u);
        // Each combo shows the name of the stored state i % 3, matching Sample.
        for (int i = 0; i < kKeyCount; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], J(KeyStateNames[i % 3])) << i;
    }
}

TEST_F(KeyCondTest, EditsLand) {
    cEdKeyCond keys = Sample();
    EXPECT_EQ(Run(keys,
                  [&](HWND dlg) {
                      Pick(dlg, kKeyCombos[0], 2);
                      Pick(dlg, kKeyCombos[18], 1);
                      Click(dlg, kFrontBack);
                      Type(dlg, kTimeMax, "60");
                      Pick(dlg, kLogic, 0);
                      Ok(dlg);
                  }),
              1);
    EXPECT_EQ(keys.m_vcKey[0], 2);
    EXPECT_EQ(keys.m_vcKey[18], 1);
    // Key 1 was not touched and keeps Sample's value 1 % 3 = 1.
    EXPECT_EQ(keys.m_vcKey[1], 1);
    // Sample's front/back value of 1 is toggled to 0 by the single click.
    EXPECT_EQ(keys.m_cFrontBack, 0);
    EXPECT_EQ(keys.m_nTimeMax, 60);
    EXPECT_EQ(keys.m_cKeyLogic, 0);
}

TEST_F(KeyCondTest, TheLongestPressTimeStartsAtTheShortest) {
    struct Case {
        const char* what;
        int min, max;
        const char* typedMin;
        int storedMin, storedMax;
    } cases[] = {
        {"stored 30 and 10", 30, 10, nullptr, 30, 30},
        {"typed past the longest", 5, 20, "50", 50, 50},
        {"typed 0", 5, 20, "0", 1, 20},
        {"typed below the longest", 5, 20, "9", 9, 20},
    };
    // A stored max of 10 below min 30 is raised to 30. A typed min of 50 past max 20 drags the max
    // to 50. A typed 0 is stored as 1.
    for (const Case& c : cases) {
        cEdKeyCond keys;
        keys.m_nTimeMin = static_cast<std::int16_t>(c.min);
        keys.m_nTimeMax = static_cast<std::int16_t>(c.max);
        EXPECT_EQ(Run(keys,
                      [&](HWND dlg) {
                          if (c.typedMin) Type(dlg, kTimeMin, c.typedMin);
                          Ok(dlg);
                      }),
                  1);
        EXPECT_EQ(keys.m_nTimeMin, c.storedMin) << c.what;
        EXPECT_EQ(keys.m_nTimeMax, c.storedMax) << c.what;
    }
}

TEST_F(KeyCondTest, AnyPressTimeDisablesBothTimesAndKeepsThem) {
    cEdKeyCond keys = Sample();
    std::vector<bool> before, on, off;
    EXPECT_EQ(Run(keys,
                  [&](HWND dlg) {
                      before = {Enabled(dlg, kTimeMin), Enabled(dlg, kTimeMax)};
                      Click(dlg, kAnyTime);
                      on = {Enabled(dlg, kTimeMin), Enabled(dlg, kTimeMax)};
                      Click(dlg, kAnyTime);
                      off = {Enabled(dlg, kTimeMin), Enabled(dlg, kTimeMax)};
                      // Three clicks leave "any time" on, so the record ends with m_cTimeOpen set
                      // to 1.
                      Click(dlg, kAnyTime);
                      Ok(dlg);
                  }),
              1);
    EXPECT_EQ(before, (std::vector<bool>{true, true}));
    EXPECT_EQ(on, (std::vector<bool>{false, false}));
    EXPECT_EQ(off, (std::vector<bool>{true, true}));
    EXPECT_EQ(keys.m_cTimeOpen, 1);
    // Both times keep their values while disabled, so turning "any time" off again restores 5 and
    // 40.
    EXPECT_EQ(keys.m_nTimeMin, 5);
    EXPECT_EQ(keys.m_nTimeMax, 40);
}

TEST_F(KeyCondTest, AShortKeyVectorShowsDashesAndOkWritesNineteen) {
    struct Case {
        std::vector<std::uint8_t> stored, written;
    } cases[] = {
        {{1, 2, 1}, {1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        {{}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        {std::vector<std::uint8_t>(21, 1), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1}},
    };
    // A vector shorter than 19 shows "--" for missing key 18, and OK pads it with zeros to 19. A
    // 21-entry vector keeps its length, and only entry 18 changes.
    for (const Case& c : cases) {
        cEdKeyCond keys;
        keys.m_nTimeMin = keys.m_nTimeMax = 1;
        keys.m_vcKey = c.stored;
        std::string last;
        EXPECT_EQ(Run(keys,
                      [&](HWND dlg) {
                          last = Item(dlg, kKeyCombos[18], Sel(dlg, kKeyCombos[18]));
                          Pick(dlg, kKeyCombos[18], 2);
                          Ok(dlg);
                      }),
                  1);
        // With 21 stored entries, key 18 exists and shows its stored state's name instead of
        // dashes.
        EXPECT_EQ(last, J(c.stored.size() > 18 ? "押" : "--"));
        EXPECT_EQ(keys.m_vcKey, c.written);
    }
    // Cancel leaves a short vector short.
    cEdKeyCond keys;
    keys.m_vcKey = {2};
    // Cancel writes nothing back, so no padding happens.
    EXPECT_EQ(Run(keys, [&](HWND dlg) { Cancel(dlg); }), 0);
    EXPECT_EQ(keys.m_vcKey, std::vector<std::uint8_t>{2});
}
