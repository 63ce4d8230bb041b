// vxp-list-floor: what listing a tree costs on its own, the floor under any
// search of it that must look at every file: every folder read once, on up
// to JOBS threads that take folders from a shared stack, and with --stat
// every "*.vxp" file's stat relative to its open folder, as a search with
// the index takes each file's stamp. Nothing is sorted, loaded or written.
//
//   vxp-list-floor [--jobs N] [--stat] FOLDER
//
// Prints the number of project files found. Time it with vxp-side-by-side
// against a search of the same tree.

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr, "vxp-list-floor: %s\nusage: vxp-list-floor [--jobs N] [--stat] FOLDER\n", problem);
    std::exit(2);
}

bool isProjectName(const char* name)
{
    const std::size_t n = std::strlen(name);
    return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'v' && (name[n - 2] | 0x20) == 'x' &&
           (name[n - 1] | 0x20) == 'p';
}

class Walk {
public:
    Walk(std::string root, bool stat) : m_stat(stat) { m_folders.push_back(std::move(root)); }

    void work()
    {
        std::vector<std::string> found;
        long files = 0;
        for (;;) {
            std::string folder;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return !m_folders.empty() || m_busy == 0; });
                if (m_folders.empty())
                    break;
                folder = std::move(m_folders.back());
                m_folders.pop_back();
                ++m_busy;
            }
            found.clear();
            files += list(folder, found);
            {
                std::lock_guard lock(m_mutex);
                for (std::string& f : found)
                    m_folders.push_back(std::move(f));
                --m_busy;
            }
            m_changed.notify_all();
        }
        m_files += files;
    }

    long files() const { return m_files.load(); }

private:
    long list(const std::string& path, std::vector<std::string>& folders) const
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return 0;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return 0;
        }
        long files = 0;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            if (entry->d_type == DT_DIR) {
                folders.push_back(path + "/" + entry->d_name);
            } else if (entry->d_type == DT_REG && isProjectName(entry->d_name)) {
                struct stat st {};
                if (!m_stat || ::fstatat(fd, entry->d_name, &st, 0) == 0)
                    ++files;
            }
        }
        ::closedir(dir);
        return files;
    }

    const bool m_stat;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_folders; // guarded by m_mutex
    int m_busy = 0;                     // folders being listed; guarded by m_mutex
    std::atomic<long> m_files{0};
};

} // namespace

int main(int argc, char** argv)
{
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    bool stat = false;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
            jobs = std::atoi(argv[++i]);
            if (jobs < 1)
                usage("--jobs needs a number of at least 1");
        } else if (std::strcmp(argv[i], "--stat") == 0) {
            stat = true;
        } else if (argv[i][0] == '-' || folder) {
            usage("unexpected argument");
        } else {
            folder = argv[i];
        }
    }
    if (!folder)
        usage("no FOLDER");
    Walk walk(folder, stat);
    std::vector<std::thread> threads;
    for (int k = 0; k < jobs; ++k)
        threads.emplace_back([&walk] { walk.work(); });
    for (std::thread& t : threads)
        t.join();
    std::printf("%ld\n", walk.files());
    return 0;
}
