// The id record store: records under one id in the order added, reals handed out in chunks of
// 300 with the state that drives them, and missing ids, records and states.
#include <gtest/gtest.h>
#include <qx_id_records.h>

#include <numeric>
#include <vector>

namespace {

class IdRecordsTest : public ::testing::Test {
 protected:
  void TearDown() override { qxfeid(); }
  static void Add(int id, std::vector<int> ints, std::vector<double> reals) {
    const int ni = static_cast<int>(ints.size()), nr = static_cast<int>(reals.size());
    QX_add_id(&id, &ni, ints.data(), &nr, reals.data());
  }
  // Every chunk of a record: the chunk lengths and states, the integers, and all reals in order.
  struct Read {
    std::vector<int> chunks, states, ints;
    std::vector<double> reals;
  };
  static Read ReadAll(int id, int index) {
    Read r;
    int state = 0, n_ints = 0;
    std::vector<int> ints(64);
    std::vector<double> chunk(QX_ID_CHUNK_REALS);
    do {
      int n_reals = -1;
      QX_ask_id(&id, &index, &n_ints, ints.data(), &n_reals, chunk.data(), &state);
      r.states.push_back(state);
      if (state == -1) break;
      r.chunks.push_back(n_reals);
      r.reals.insert(r.reals.end(), chunk.begin(), chunk.begin() + n_reals);
    } while (state > 0);
    r.ints.assign(ints.begin(), ints.begin() + n_ints);
    return r;
  }
};

TEST_F(IdRecordsTest, RecordsOfOneIdComeBackInTheOrderAdded) {
  Add(5, {1, 2, 3}, {0.5});
  Add(3, {9}, {});
  Add(5, {4}, {1.5, 2.5});
  Add(8, {}, {7.0});
  const Read first = ReadAll(5, 1), second = ReadAll(5, 2);
  EXPECT_EQ(first.ints, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(first.reals, (std::vector<double>{0.5}));
  EXPECT_EQ(second.ints, (std::vector<int>{4}));
  EXPECT_EQ(second.reals, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(ReadAll(3, 1).ints, (std::vector<int>{9}));
  EXPECT_EQ(ReadAll(3, 1).chunks, (std::vector<int>{0}));
  EXPECT_EQ(ReadAll(8, 1).reals, (std::vector<double>{7.0}));
}

TEST_F(IdRecordsTest, RealsComeInChunksOf300) {
  struct Case {
    int n_reals;
    std::vector<int> chunks;
    std::vector<int> states;
  };
  int id = 100;
  for (const Case& c :
       {Case{650, {300, 300, 50}, {2, 3, 0}}, Case{300, {300}, {0}}, Case{301, {300, 1}, {2, 0}}, Case{0, {0}, {0}}}) {
    std::vector<double> reals(static_cast<size_t>(c.n_reals));
    std::iota(reals.begin(), reals.end(), 1.0);
    Add(++id, {c.n_reals}, reals);
    const Read r = ReadAll(id, 1);
    EXPECT_EQ(r.chunks, c.chunks) << c.n_reals;
    EXPECT_EQ(r.states, c.states) << c.n_reals;
    EXPECT_EQ(r.reals, reals) << c.n_reals;
  }
}

TEST_F(IdRecordsTest, MissingIdsRecordsAndStatesGiveMinusOne) {
  Add(5, {1}, {2.0});
  Add(5, {3}, {4.0});
  struct Case {
    int id, index, state;
  };
  for (const Case c : {Case{5, 3, 0}, Case{5, 0, 0}, Case{6, 1, 0}, Case{5, 1, -1}, Case{5, 1, 9}}) {
    int n_ints = 0, n_reals = 0, state = c.state;
    int ints[4];
    double reals[QX_ID_CHUNK_REALS];
    QX_ask_id(&c.id, &c.index, &n_ints, ints, &n_reals, reals, &state);
    EXPECT_EQ(state, -1) << c.id << " " << c.index << " " << c.state;
  }
  qxfeid();
  EXPECT_EQ(ReadAll(5, 1).states, (std::vector<int>{-1}));
  // After the store is forgotten a new record starts a new store.
  qxinte();
  Add(5, {8}, {});
  EXPECT_EQ(ReadAll(5, 1).ints, (std::vector<int>{8}));
}

TEST_F(IdRecordsTest, ANegativeCountRecordsNothing) {
  const int ints[] = {1, 2}, none = 0, bad = -1, two = 2;
  const double reals[] = {0.5};
  for (int id : {7, 8}) {
    QX_add_id(&id, id == 7 ? &bad : &two, ints, id == 7 ? &none : &bad, reals);
    EXPECT_EQ(ReadAll(id, 1).states, std::vector<int>{-1}) << id;
  }
}

}  // namespace
