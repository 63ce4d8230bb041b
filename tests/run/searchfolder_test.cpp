// run.searchfolder: the streaming run over a folder gives the results of the
// scan followed by the run over its list, in the same order, on one thread
// or many, and stops every thread when something throws.
#include "run/filesearch.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "projectfiles.h"
#include "run/filescan.h"
#include "scratchtree.h"
#include "search/match.h"
#include "vexa/osystem.h"

namespace {
namespace fs = std::filesystem;
using run::FileOutcome;
using run::FileResult;
using run::SystemTest;
using run::testing::ScratchTree;
using run::testing::addProject;
using run::testing::decentredSinglet;
using run::testing::kDamagedBytes;
using run::testing::singlet;

// Matches the systems whose title starts with "yes".
search::Verdict titleTest(const search::Facts& system) {
  search::Verdict v;
  v.matched = system.title.rfind("yes", 0) == 0;
  if (!v.matched) v.criterion = "title";
  return v;
}

// One delivered result as a line that tells every field the front ends use.
QString describe(int index, const QString& path, const FileResult& r) {
  return QString::number(index) + QLatin1Char(' ') + path + QLatin1Char(' ') +
         QString::number(static_cast<int>(r.outcome)) + QLatin1Char(' ') + r.line + QLatin1Char(' ') +
         QString::fromStdString(r.verdict.criterion) + QLatin1Char('\n');
}

// Writes a project of every outcome at `relative`, chosen by i.
void addMixed(ScratchTree& tree, const std::string& relative, int i) {
  switch (i % 4) {
    case 0: addProject(tree, relative, singlet("yes " + std::to_string(i), 40.0 + i)); break;
    case 1: addProject(tree, relative, singlet("no " + std::to_string(i), 40.0 + i)); break;
    case 2: tree.addFile(relative, kDamagedBytes); break;
    default: addProject(tree, relative, decentredSinglet("yes")); break;
  }
}

struct Link {
  std::string at;
  std::string target;
};

struct Case {
  const char* name;
  std::vector<std::string> files;  // project files, of mixed outcomes
  std::vector<std::string> others;  // files that are no projects
  std::vector<Link> links;
  bool needsUnreadableFolder = false;  // "closed" is made unreadable
};

std::vector<Case> cases() {
  std::vector<Case> all = {
      {"mask ignores case", {"a.vxp", "B.VXP", "c.Vxp", "sub/D.vXp"}, {"d.txt", "e.vxp.bak", "fvxp"}, {}},
      {"hidden files and folders not listed",
       {".hidden.vxp", "shown.vxp", ".cache/inside.vxp", "sub/.h.VXP", "sub/seen.vxp"},
       {},
       {}},
      {"links back up the tree and two ways into one folder",
       {"top.vxp", "sub/in.vxp", "sub/deeper/low.vxp", "real/one.vxp", "real/inner/two.vxp"},
       {},
       {{"sub/deeper/up", "../.."}, {"sub/self", "."}, {"alias", "real"}, {"other/toinner", "../real/inner"}}},
      {"unreadable folder passed over", {"open/a.vxp", "closed/b.vxp", "z.vxp", "open/more/c.vxp"}, {}, {}, true},
      {"empty folder", {}, {"notes.txt"}, {}},
  };
  // More files than the scan hands over at once and than the workers'
  // window, in many folders.
  Case large{"many folders", {}, {}, {}};
  for (int i = 0; i < 1500; ++i)
    large.files.push_back("d" + std::to_string(i % 37) + "/e" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".vxp");
  all.push_back(large);
  // Long runs of folders without a project file between the files, more
  // than a worker enters at once.
  Case sparse{"many folders without project files", {}, {"empty/notes.txt"}, {}};
  for (int i = 0; i < 400; ++i) {
    const std::string folder = "s" + std::to_string(i % 7) + "/t" + std::to_string(i);
    sparse.others.push_back(folder + "/readme.txt");
    if (i % 50 == 49) sparse.files.push_back(folder + "/u/p" + std::to_string(i) + ".vxp");
  }
  all.push_back(sparse);
  return all;
}

TEST(SearchFolder, SameResultsInTheSameOrderAsScanThenSearch) {
  const std::thread::id caller = std::this_thread::get_id();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    if (c.needsUnreadableFolder && geteuid() == 0) continue;  // root reads every folder
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    for (std::size_t i = 0; i < c.files.size(); ++i) addMixed(tree, c.files[i], static_cast<int>(i));
    for (const std::string& f : c.others) tree.addFile(f);
    for (const Link& l : c.links) tree.addLink(l.at, l.target);
    if (c.needsUnreadableFolder) fs::permissions(tree.rootPath() / "closed", fs::perms::none);

    QStringList files;
    run::collectFiles(tree.root(), files);
    QString expected;
    run::searchFiles(files, titleTest, 8, [&](int index, const FileResult& r) {
      expected += describe(index, files.at(index), r);
    });

    for (int jobs : {1, 8}) {
      SCOPED_TRACE(jobs);
      QString text;
      int listed = -1;
      int listedCalls = 0;
      int deliveredWhenListed = -1;
      int delivered = 0;
      bool offThread = false;
      run::searchFolder(
          tree.root(), titleTest, jobs,
          [&](int index, const QString& path, const FileResult& r) {
            offThread = offThread || std::this_thread::get_id() != caller;
            text += describe(index, path, r);
            ++delivered;
          },
          [&](int count) {
            offThread = offThread || std::this_thread::get_id() != caller;
            listed = count;
            deliveredWhenListed = delivered;
            ++listedCalls;
          });
      EXPECT_EQ(text, expected) << c.name << ", jobs " << jobs;
      EXPECT_EQ(listedCalls, 1) << c.name << ", jobs " << jobs;
      EXPECT_EQ(listed, static_cast<int>(files.size())) << c.name << ", jobs " << jobs;
      EXPECT_LE(deliveredWhenListed, listed) << c.name << ", jobs " << jobs;
      EXPECT_FALSE(offThread) << c.name << ", jobs " << jobs;
    }
    if (c.needsUnreadableFolder) fs::permissions(tree.rootPath() / "closed", fs::perms::owner_all);
    EXPECT_FALSE(c.files.empty() && !expected.isEmpty()) << c.name;
  }
}

// A noting test's notes reach the caller with the result of the file whose
// system they were made from, and only a tested file has them.
TEST(SearchFolder, NotesComeWithTheirFile) {
  ScratchTree tree;
  ASSERT_TRUE(tree.valid());
  for (int i = 0; i < 200; ++i) addMixed(tree, "f" + std::to_string(i / 10) + "/" + std::to_string(i) + ".vxp", i);
  const run::NotingTest keepTitle = [](const search::Facts& s, std::any& notes) {
    notes = s.title;
    return titleTest(s);
  };
  for (int jobs : {1, 8}) {
    int tested = 0;
    run::searchFolder(tree.root(), keepTitle, jobs, [&](int, const QString& path, const FileResult& r) {
      const std::string* title = std::any_cast<std::string>(&r.notes);
      const bool wasTested = r.outcome == FileOutcome::Matched || r.outcome == FileOutcome::NotMatched;
      ASSERT_EQ(title != nullptr, wasTested) << path.toStdString() << ", jobs " << jobs;
      if (!title) return;
      ++tested;
      // The file's number is in its name and in its title.
      const std::string number = QFileInfo(path).completeBaseName().toStdString();
      EXPECT_EQ(*title, (r.outcome == FileOutcome::Matched ? "yes " : "no ") + number) << "jobs " << jobs;
    });
    EXPECT_EQ(tested, 100) << "jobs " << jobs;
  }
}

TEST(SearchFolder, MissingFolderCallsOnlyOnListed) {
  ScratchTree tree;
  ASSERT_TRUE(tree.valid());
  for (int jobs : {1, 8}) {
    int results = 0;
    int listed = -1;
    run::searchFolder(
        tree.path("does-not-exist"), titleTest, jobs, [&](int, const QString&, const FileResult&) { ++results; },
        [&](int count) { listed = count; });
    EXPECT_EQ(results, 0) << "jobs " << jobs;
    EXPECT_EQ(listed, 0) << "jobs " << jobs;
  }
}

// Whatever throws, the exception reaches the caller once every worker
// has stopped: a thread left running would end the process.
TEST(SearchFolder, ExceptionsReachTheCallerWhileTheScanGoesOn) {
  ScratchTree tree;
  ASSERT_TRUE(tree.valid());
  // Enough files that the scan is still listing when file 3 is delivered.
  for (int i = 0; i < 3000; ++i) addMixed(tree, "d" + std::to_string(i % 61) + "/f" + std::to_string(i) + ".vxp", i);

  for (int jobs : {1, 8}) {
    SCOPED_TRACE(jobs);
    int delivered = 0;
    EXPECT_THROW(run::searchFolder(tree.root(), titleTest, jobs,
                                      [&](int index, const QString&, const FileResult&) {
                                        ++delivered;
                                        if (index == 3) throw std::logic_error("stop");
                                      }),
                 std::logic_error)
        << "jobs " << jobs;
    EXPECT_EQ(delivered, 4) << "jobs " << jobs;

    // Not a standard exception: searchFile lets it through, and so does the
    // run, from its worker to the caller.
    std::atomic<int> tested{0};
    const SystemTest odd = [&](const search::Facts&) -> search::Verdict {
      if (++tested == 5) throw 42;
      return {};
    };
    int before = 0;
    EXPECT_THROW(run::searchFolder(tree.root(), odd, jobs, [&](int, const QString&, const FileResult&) { ++before; }),
                 int)
        << "jobs " << jobs;
    EXPECT_LE(before, 100) << "jobs " << jobs;  // stopped early, not at the end of the scan
  }
}

// A stop set while results are being delivered: the run returns with the
// results so far, a prefix in list order, and every worker has ended.
TEST(SearchFolder, StopDuringDeliveryEndsWithAPrefix) {
  ScratchTree tree;
  ASSERT_TRUE(tree.valid());
  for (int i = 0; i < 3000; ++i) addMixed(tree, "d" + std::to_string(i % 61) + "/f" + std::to_string(i) + ".vxp", i);

  for (int jobs : {1, 8}) {
    SCOPED_TRACE(jobs);
    std::atomic<bool> stop{false};
    std::vector<int> indices;
    int listed = -1;
    run::searchFolder(
        tree.root(), titleTest, jobs,
        [&](int index, const QString&, const FileResult&) {
          indices.push_back(index);
          if (index == 20) stop = true;
        },
        [&](int count) { listed = count; }, &stop);
    ASSERT_FALSE(indices.empty());
    EXPECT_LT(indices.size(), 3000u) << "the run went on to its end";
    EXPECT_GE(indices.size(), 21u);
    for (std::size_t i = 0; i < indices.size(); ++i) ASSERT_EQ(indices[i], static_cast<int>(i));
    EXPECT_EQ(listed, -1) << "the scan cannot have finished after 21 of 3000 files";
  }
}

// A stop set from another thread while the caller waits for results that
// are not coming: here every worker is held in the test until the stop, so
// nothing but the stop flag can end the wait.
TEST(SearchFolder, StopWhileWaitingForResults) {
  ScratchTree tree;
  ASSERT_TRUE(tree.valid());
  for (int i = 0; i < 400; ++i) addMixed(tree, "d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".vxp", i);

  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    std::atomic<bool> stop{false};
    std::atomic<int> tested{0};
    const SystemTest held = [&](const search::Facts& s) {
      if (++tested > 2) {
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return titleTest(s);
    };
    std::thread stopper([&] {
      while (tested < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      stop = true;
    });
    int delivered = 0;
    run::searchFolder(tree.root(), held, jobs, [&](int, const QString&, const FileResult&) { ++delivered; }, {},
                      &stop);
    stopper.join();
    EXPECT_LT(delivered, 400) << "the run went on to its end";
  }
}

}  // namespace
