#pragma once
// The folder scan: every project file below a folder, in the order the
// search run visits them. Paths are the file system's bytes, as it lists and
// opens them: names need not be UTF-8, and none is decoded here.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "index/filestamp.h"

namespace run {

// A project file as the scan lists it. With stamps asked for, the listing
// also takes each file's stamp (link followed) on the folder it holds open:
// a lookup of one name, where the path's own would walk every level again.
struct ListedFile {
    std::string path;
    bool stamped = false; // stamps were asked for
    // Empty when it was not, or when the name no longer leads to a regular
    // file.
    std::optional<fileindex::FileStamp> stamp;
    std::int64_t stampedNs = 0; // the clock before the stamp was taken
    // With keys asked for, the file's scan order key (scanorder.h) as the
    // index keeps it; empty otherwise.
    std::string ord;
};

// What a listing takes of each file besides its path.
struct ListingOptions {
    bool stamps = false; // each file's stamp
    // The scan order key of the folder scanned, as the index keeps it
    // (scanOrderFolderKey of its key): each file is then given its own, made
    // once from its folder's, and a folder's files are put in order by
    // those bytes instead of comparing names character by character.
    std::string folderOrd;
};

// A folder of the scan that could not be opened or listed, with the errno
// of the call that failed. It stands in the results at its place in scan
// order, where its files would have been.
struct FolderError {
    std::string path; // as the scan lists it: the folder given, then the names below it
    int error = 0;
};

// 0 when folder can be opened for listing, however deep; otherwise the
// errno (ENOENT, ENOTDIR, EACCES...). Waits for a file descriptor while none
// is left, then throws io::OutOfDescriptors.
int folderOpenError(const std::string& folder);

// Appends the "*.vxp" files (any case, hidden ones not listed) of folder and
// of all folders below it. A folder's own files come first, then each
// subfolder in turn, depth first, each by name in nameOrderLess order
// (scanorder.h), whatever order the file system lists them in. Paths are
// folder + "/" + name, not cleaned.
//
// Every real directory is scanned once, however many symbolic links lead to
// it, so a link back up the tree cannot loop and no path is listed twice.
// Folders are opened relative to an open folder where their path is too
// long for one call, so depth does not matter. Folders that cannot be read
// are passed over here. An empty folder path is no folder at all, not the
// working directory.
void collectFiles(const std::string& folder, std::vector<std::string>& files);

// The same scan, handing each path to onFile as soon as its folder has been
// listed, in the order collectFiles lists them, and each folder that cannot
// be read (the folder given too) to onFolderError, if given, at its place
// among them. Nothing is kept but the folders still to be entered, so a
// long scan needs no list of its own. An exception from either ends the
// scan and leaves it.
void scanFiles(const std::string& folder, const std::function<void(const std::string& path)>& onFile,
               const std::function<void(const FolderError&)>& onFolderError = {});
// The same, with each file's stamp when stamps is set.
void scanListedFiles(const std::string& folder, bool stamps,
                     const std::function<void(const ListedFile& file)>& onFile,
                     const std::function<void(const FolderError&)>& onFolderError = {});
// The same with what options ask of each file.
void scanListedFiles(const std::string& folder, const ListingOptions& options,
                     const std::function<void(ListedFile& file)>& onFile,
                     const std::function<void(const FolderError&)>& onFolderError = {});

// Takes the stamps of files listed without them: each folder that holds a
// run of them is opened once, and its files are stamped relative to it (one
// name looked up each, where a whole path walks every level). A folder that
// cannot be opened leaves its files to be stamped by path.
void stampFiles(std::vector<ListedFile>& files);

// The scan's bookkeeping, for one thread or for many that list folders side
// by side: folders are listed in any order by whoever claims them, and their
// files come out in the order collectFiles lists them. Whether a folder is
// entered (readable, and not reached before under another path) is decided
// when its turn comes, in that order, so the result is the same however
// many threads list and whichever finishes first.
//
// Only the folders still to be entered are held: the next ones in scan
// order, and the subfolders of those listed ahead of their turn. A folder's
// subfolders may be claimed once it is listed, before it is entered, so that
// a deep tree is listed side by side as well as a wide one; if the folder is
// then not entered, they are dropped unused.
//
// Not thread-safe: the caller holds one lock around every call except
// listFolder, which touches only the folder it is given.
class FolderScan {
public:
    struct Folder;

    // The scan of root; with root's key (ListingOptions::folderOrd), every
    // folder listed gets its own and keys its files.
    explicit FolderScan(std::string root, std::string rootOrd = {});
    ~FolderScan();
    FolderScan(const FolderScan&) = delete;
    FolderScan& operator=(const FolderScan&) = delete;

    // A folder to list: the first in scan order that nobody has claimed, as
    // long as fewer than maxAhead are claimed and not yet entered; null when
    // there is none now.
    Folder* claim(int maxAhead);

    // Lists a claimed folder: its project files and its subfolders, each by
    // name in scan order; with stamps, each file's stamp too.
    static void listFolder(Folder& folder, bool stamps = false);
    // The same with what options ask of each file; options.folderOrd is not
    // used (the folder has its key from the scan).
    static void listFolder(Folder& folder, const ListingOptions& options);

    // Takes a listed folder back and appends to files the paths that are now
    // next in scan order. Each folder that could not be read among them goes
    // to errors, if given, with the size `files` had when its turn came.
    void finish(Folder& folder, std::deque<std::string>& files,
                std::vector<std::pair<std::size_t, FolderError>>* errors = nullptr);
    void finish(Folder& folder, std::deque<ListedFile>& files,
                std::vector<std::pair<std::size_t, FolderError>>* errors = nullptr);
    // The same, with the files of each folder now entered appended to runs
    // as one run, the listing's own vector moved whole (none for a folder
    // without files), so that a caller that holds a lock meanwhile moves no
    // file. Each folder error goes with the count of files this call
    // appended before it.
    void finish(Folder& folder, std::vector<std::vector<ListedFile>>& runs,
                std::vector<std::pair<std::size_t, FolderError>>* errors = nullptr);

    // How many folders claim(maxAhead) would hand out now, one after another.
    int claimable(int maxAhead) const;

    // Folders known and not yet claimed.
    int unclaimed() const { return m_unclaimed; }

    // Every folder has been entered or passed over.
    bool done() const { return m_pending.empty(); }

    // Folders claimed and not yet taken back, below one that was passed
    // over (for tests: they are freed as they are taken back).
    int droppedInListing() const { return static_cast<int>(m_dropped.size()); }

private:
    template <typename Out>
    void finishInto(Folder& folder, Out& out, std::vector<std::pair<std::size_t, FolderError>>* errors);
    Folder* claimIn(Folder& folder);
    void drop(Folder& folder);

    // Folders still to be entered, the next one last: an explicit stack
    // instead of recursion, so that a deep tree cannot run the call stack out.
    std::vector<std::unique_ptr<Folder>> m_pending;
    int m_claimed = 0;   // claimed folders not yet entered or passed over, however deep
    int m_unclaimed = 1; // known folders not claimed: the root, then the subfolders of those listed
    // Folders claimed below one passed over, still being listed: kept until
    // they are taken back, since their lister holds them.
    std::vector<std::unique_ptr<Folder>> m_dropped;
    // Device and inode of every folder entered: links do not change them.
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_entered;
};

} // namespace run
