// run.filesearch: one file's outcome and line, and the run over a list in
// list order, on one thread or many.
#include "run/filesearch.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "io/projectreader.h"
#include "projectfiles.h"
#include "run/filescan.h"
#include "run/localpath.h"
#include "scratchtree.h"
#include "search/match.h"
#include "tests/support/cp1251text.h"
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
using run::testing::kDamagedMessageUtf8;
using run::testing::singlet;

const char* outcomeName(FileOutcome o) {
  switch (o) {
    case FileOutcome::Matched: return "Matched";
    case FileOutcome::NotMatched: return "NotMatched";
    case FileOutcome::Failed: return "Failed";
    case FileOutcome::NotCoaxial: return "NotCoaxial";
  }
  return "?";
}

// Matches the systems whose title starts with "yes".
search::Verdict titleTest(const search::Facts& system) {
  search::Verdict v;
  v.matched = system.title.rfind("yes", 0) == 0;
  if (!v.matched) v.criterion = "title";
  return v;
}

struct OutcomeCase {
  const char* name;
  // Prepares the tree and returns the path to give searchFile.
  std::function<QString(ScratchTree&)> prepare;
  SystemTest test;
  FileOutcome outcome;
  // The expected line given the tree; empty function: no line.
  std::function<QString(const ScratchTree&)> line;
  bool testRuns;
  bool needsNonRoot = false;
};

QString utf8(const char* text) { return QString::fromUtf8(text); }

TEST(SearchFile, Outcomes) {
  const OutcomeCase cases[] = {
      {"match: the cleaned path",
       [](ScratchTree& t) {
         addProject(t, "a/b/lens.vxp", singlet("yes", 100));
         t.addFolder("a/b/x");  // the reader gets the path as written, so x must exist
         return t.root() + QStringLiteral("/a/./b//x/../lens.vxp");
       },
       titleTest, FileOutcome::Matched, [](const ScratchTree& t) { return t.path("a/b/lens.vxp"); }, true},
      {"no match: the cleaned path too",
       [](ScratchTree& t) {
         addProject(t, "lens.vxp", singlet("no", 100));
         return t.root() + QStringLiteral("//lens.vxp");
       },
       titleTest, FileOutcome::NotMatched, [](const ScratchTree& t) { return t.path("lens.vxp"); }, true},
      {"damaged file",
       [](ScratchTree& t) {
         t.addFile("short.vxp", kDamagedBytes);
         return t.path("short.vxp");
       },
       titleTest, FileOutcome::Failed, [](const ScratchTree&) { return utf8(kDamagedMessageUtf8); }, false},
      {"missing file",
       [](ScratchTree& t) { return t.path("gone.vxp"); },
       titleTest, FileOutcome::Failed, [](const ScratchTree&) { return utf8(kDamagedMessageUtf8); }, false},
      {"a folder given as a file",
       [](ScratchTree& t) {
         t.addFolder("folder.vxp");
         return t.path("folder.vxp");
       },
       titleTest, FileOutcome::Failed,
       [](const ScratchTree&) { return utf8("Ошибка при чтении файла: это не обычный файл"); }, false},
      {"diffractive elements",
       [](ScratchTree& t) {
         vxpfixture::VxpProject p = singlet("yes", 100);
         p.aspheric = vxpfixture::VxpAspheric{};
         p.aspheric->diffractiveCount = 1;
         addProject(t, "kinoform.vxp", p);
         return t.path("kinoform.vxp");
       },
       titleTest, FileOutcome::Failed,
       [](const ScratchTree&) { return utf8("Ошибка при чтении файла: дифракционные элементы не поддерживаются"); },
       false},
      {"decentred: no line, not tested",
       [](ScratchTree& t) {
         addProject(t, "tilted.vxp", decentredSinglet("yes"));
         return t.path("tilted.vxp");
       },
       titleTest, FileOutcome::NotCoaxial, nullptr, false},
      {"the test throws: its message, from Windows-1251",
       [](ScratchTree& t) {
         addProject(t, "lens.vxp", singlet("yes", 100));
         return t.path("lens.vxp");
       },
       [](const search::Facts&) -> search::Verdict { throw std::runtime_error(vxpfixture::cp1251("сбой теста")); },
       FileOutcome::Failed, [](const ScratchTree&) { return utf8("сбой теста"); }, true},
      {"Cyrillic folder and file names open",
       [](ScratchTree& t) {
         addProject(t, "Оптика/Объективы/линза.vxp", singlet("yes", 100));
         return t.path("Оптика/Объективы/линза.vxp");
       },
       titleTest, FileOutcome::Matched, [](const ScratchTree& t) { return t.path("Оптика/Объективы/линза.vxp"); },
       true},
      {"unreadable file",
       [](ScratchTree& t) {
         addProject(t, "locked.vxp", singlet("yes", 100));
         fs::permissions(t.rootPath() / "locked.vxp", fs::perms::none);
         return t.path("locked.vxp");
       },
       titleTest, FileOutcome::Failed,
       [](const ScratchTree&) { return utf8("Ошибка при чтении файла: нет прав на чтение"); }, false, true},
  };

  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;  // root reads every file
    ScratchTree tree;
    ASSERT_TRUE(tree.valid());
    const QString path = c.prepare(tree);
    int calls = 0;
    const SystemTest counted = [&](const search::Facts& s) {
      ++calls;
      return c.test(s);
    };
    io::ProjectReader reader;
    const FileResult r = run::searchFile(reader, path, counted);
    EXPECT_EQ(outcomeName(r.outcome), std::string(outcomeName(c.outcome))) << c.name;
    EXPECT_EQ(r.line, c.line ? c.line(tree) : QString()) << c.name;
    EXPECT_EQ(calls, c.testRuns ? 1 : 0) << c.name;
    EXPECT_EQ(r.verdict.matched, c.outcome == FileOutcome::Matched) << c.name;
  }
}

// Names that are not UTF-8 are listed, searched and opened like any other.
TEST(SearchFile, NamesThatAreNotUtf8) {
  ScratchTree tree;
  ASSERT_TRUE(tree.valid());
  const std::string file = "\xFF\xFElens.vxp";
  const std::string folder = "\xE9t\xE9";  // Latin-1
  addProject(tree, file, singlet("yes", 100));
  addProject(tree, folder + "/" + "\xCB\xE8\xED\xE7\xE0.vxp", singlet("yes", 50));  // Windows-1251
  QStringList files;
  run::collectFiles(tree.root(), files);
  ASSERT_EQ(files.size(), 2);
  io::ProjectReader reader;
  for (const QString& path : files) {
    const FileResult r = run::searchFile(reader, path, titleTest);
    EXPECT_EQ(outcomeName(r.outcome), std::string("Matched")) << run::toLocalPath(path);
    EXPECT_TRUE(fs::exists(fs::path(run::toLocalPath(r.line)))) << run::toLocalPath(r.line);
  }
}

TEST(SearchFile, OneReaderServesManyFiles) {
  // A failed file must leave nothing behind that spoils the next one.
  ScratchTree tree;
  ASSERT_TRUE(tree.valid());
  addProject(tree, "a.vxp", singlet("yes", 100));
  tree.addFile("b.vxp", kDamagedBytes);
  addProject(tree, "c.vxp", singlet("no", 50));
  io::ProjectReader reader;
  EXPECT_EQ(run::searchFile(reader, tree.path("a.vxp"), titleTest).outcome, FileOutcome::Matched);
  EXPECT_EQ(run::searchFile(reader, tree.path("b.vxp"), titleTest).outcome, FileOutcome::Failed);
  EXPECT_EQ(run::searchFile(reader, tree.path("c.vxp"), titleTest).outcome, FileOutcome::NotMatched);
  EXPECT_EQ(run::searchFile(reader, tree.path("a.vxp"), titleTest).outcome, FileOutcome::Matched);
}

// The run hands the loaded system to a real tab test: the photographic
// lens test on the back focal length, against the thick-lens formula.
TEST(SearchFile, WithThePhotoTest) {
  ScratchTree tree;
  ASSERT_TRUE(tree.valid());
  addProject(tree, "f100.vxp", singlet("f100", 100));
  addProject(tree, "f50.vxp", singlet("f50", 50));
  const double f100 = run::testing::singletFocalLength(100);
  search::PhotoCriteria criteria;
  criteria.backFocus = search::Range{f100 - 0.5, f100 + 0.5};
  const SystemTest photo = [criteria](const search::Facts& s) { return search::explainPhoto(criteria, s); };

  io::ProjectReader reader;
  const FileResult near = run::searchFile(reader, tree.path("f100.vxp"), photo);
  const FileResult far = run::searchFile(reader, tree.path("f50.vxp"), photo);
  EXPECT_EQ(outcomeName(near.outcome), std::string("Matched"));
  EXPECT_EQ(outcomeName(far.outcome), std::string("NotMatched"));
  EXPECT_FALSE(far.verdict.criterion.empty());
  EXPECT_NEAR(far.verdict.value, run::testing::singletFocalLength(50), 1e-6);
}

TEST(ResultLine, OnlyMatchesAndFailuresLeaveALine) {
  struct Case {
    FileOutcome outcome;
    const char* path;
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {FileOutcome::Matched, "/x//a.vxp", "/x/a.vxp", "/x/a.vxp\n"},
      // A failure names its file, cleaned as a match's path is.
      {FileOutcome::Failed, "/x/./b.vxp", "message", "/x/b.vxp: message\n"},
      {FileOutcome::Failed, "/x/b.vxp", "two\nlines", "/x/b.vxp: two\nlines\n"},
      {FileOutcome::NotMatched, "/x/a.vxp", "/x/a.vxp", ""},
      {FileOutcome::NotCoaxial, "/x/a.vxp", "", ""},
  };
  for (const Case& c : cases) {
    FileResult r;
    r.outcome = c.outcome;
    r.line = QString::fromUtf8(c.line);
    EXPECT_EQ(run::resultLine(QString::fromUtf8(c.path), r), QString::fromUtf8(c.text))
        << outcomeName(c.outcome) << " " << c.line;
  }
}

// A mixed folder: which outcome file i has follows from how it was made.
struct MixedFolder {
  ScratchTree tree;
  QStringList files;
  std::vector<FileOutcome> outcomes;

  explicit MixedFolder(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "f" + std::to_string(i) + ".vxp";
      // An irregular pattern, so that neighbouring files differ in cost.
      switch ((i * 7 + i / 5) % 5) {
        case 0:
        case 3:
          addProject(tree, name, singlet("yes " + std::to_string(i), 40.0 + i));
          outcomes.push_back(FileOutcome::Matched);
          break;
        case 1:
          addProject(tree, name, singlet("no " + std::to_string(i), 40.0 + i));
          outcomes.push_back(FileOutcome::NotMatched);
          break;
        case 2:
          tree.addFile(name, kDamagedBytes);
          outcomes.push_back(FileOutcome::Failed);
          break;
        default:
          addProject(tree, name, decentredSinglet("yes " + std::to_string(i)));
          outcomes.push_back(FileOutcome::NotCoaxial);
          break;
      }
      files.append(tree.path(name));
    }
  }
};

TEST(SearchFiles, ListOrderOnTheCallingThreadWhateverTheJobs) {
  MixedFolder folder(240);
  ASSERT_TRUE(folder.tree.valid());
  const std::thread::id caller = std::this_thread::get_id();

  QString reference;
  for (int jobs : {1, 0, -3, 2, 8, 33, 500}) {
    SCOPED_TRACE(jobs);
    std::vector<int> order;
    QString text;
    bool offThread = false;
    run::searchFiles(folder.files, titleTest, jobs, [&](int index, const FileResult& r) {
      order.push_back(index);
      offThread = offThread || std::this_thread::get_id() != caller;
      EXPECT_EQ(outcomeName(r.outcome), std::string(outcomeName(folder.outcomes[static_cast<std::size_t>(index)])))
          << "jobs " << jobs << " file " << index;
      text += run::resultLine(folder.files.at(index), r);
    });
    ASSERT_EQ(order.size(), 240u) << "jobs " << jobs;
    for (int i = 0; i < 240; ++i) ASSERT_EQ(order[static_cast<std::size_t>(i)], i) << "jobs " << jobs;
    EXPECT_FALSE(offThread) << "jobs " << jobs;
    if (reference.isNull()) reference = text;
    EXPECT_EQ(text, reference) << "jobs " << jobs;
  }
  EXPECT_FALSE(reference.isEmpty());
}

TEST(SearchFiles, EmptyListCallsNothing) {
  for (int jobs : {1, 8}) {
    int calls = 0;
    run::searchFiles({}, titleTest, jobs, [&](int, const FileResult&) { ++calls; });
    EXPECT_EQ(calls, 0) << "jobs " << jobs;
  }
}

// While the calling thread is held up on the first result, the workers must
// stop after a small window instead of loading the whole list ahead.
TEST(SearchFiles, WorkersWaitForDelivery) {
  const int count = 1500;
  MixedFolder folder(count);
  ASSERT_TRUE(folder.tree.valid());
  std::atomic<int> tested{0};
  const SystemTest counting = [&](const search::Facts& s) {
    ++tested;
    return titleTest(s);
  };
  int aheadOfFirst = 0;
  run::searchFiles(folder.files, counting, 4, [&](int index, const FileResult&) {
    if (index != 0) return;
    // Wait until the workers have settled (no test for 300 ms), or 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int seen = -1;
    while (std::chrono::steady_clock::now() < deadline && seen != tested.load()) {
      seen = tested.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    aheadOfFirst = tested.load();
  });
  EXPECT_GT(aheadOfFirst, 0);
  // Four workers: a window of 4 x 64 results. The calling thread takes a
  // run of up to a window's results out at once, so while it is held on the
  // first of them the workers may be up to two windows ahead.
  EXPECT_LE(aheadOfFirst, 2 * 4 * 64) << "the workers ran ahead of delivery";
  EXPECT_GT(tested.load(), aheadOfFirst);  // and went on once delivery resumed
}

TEST(SearchFiles, ExceptionsReachTheCaller) {
  MixedFolder folder(60);
  ASSERT_TRUE(folder.tree.valid());
  for (int jobs : {1, 8}) {
    int delivered = 0;
    EXPECT_THROW(run::searchFiles(folder.files, titleTest, jobs,
                                     [&](int index, const FileResult&) {
                                       ++delivered;
                                       if (index == 3) throw std::logic_error("stop");
                                     }),
                 std::logic_error)
        << "jobs " << jobs;
    EXPECT_EQ(delivered, 4) << "jobs " << jobs;

    // Not a standard exception: searchFile lets it through, and so does the
    // parallel run, from its worker to the caller.
    const SystemTest odd = [](const search::Facts&) -> search::Verdict { throw 42; };
    EXPECT_THROW(run::searchFiles(folder.files, odd, jobs, [](int, const FileResult&) {}), int)
        << "jobs " << jobs;
  }
}

}  // namespace
