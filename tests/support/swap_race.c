/* Native helper of the tests: races the engine's clean of a folder against a
 * swap of one of its sub-folders for a Unix link to a folder of bait files
 * outside it, as anyone who may write in a temporary folder could do.
 *
 *   swap_race <work folder> <walker command...>
 *
 * Each run builds root/ (100 folders of 100 junk files) and bait/ (10,000
 * files) afresh, starts the walker command with the root's Windows path
 * appended, waits for the K-th deletion (K differs per run), then renames a
 * sub-folder the walk has not entered yet and puts the link in its place.
 * Every bait file must survive every run, and no file the walker claims to
 * have deleted may still be on disk. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define FOLDERS 100
#define FILES 100
#define BAIT 10000
#define RUN_SECONDS 240

static void die(const char *what, const char *path) {
    fprintf(stderr, "swap_race: %s %s: %s\n", what, path ? path : "", strerror(errno));
    exit(2);
}

static void write_file(const char *path, const char *text) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, text, strlen(text)) < 0 || close(fd) < 0)
        die("cannot write", path);
}

static int remove_tree(const char *path) {
    char command[PATH_MAX + 16];
    snprintf(command, sizeof command, "rm -rf '%s'", path);
    return system(command);
}

/* The number of entries of a folder, . and .. aside; -1 when it is gone. */
static int count_entries(const char *path) {
    DIR *d = opendir(path);
    if (!d)
        return -1;
    int n = 0;
    struct dirent *e;
    while ((e = readdir(d)))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, ".."))
            ++n;
    closedir(d);
    return n;
}

/* The last sub-folder of root, in listing order, that still holds all its
 * files: the walk, which lists in the same order, has not come to it yet. */
static int pick_victim(const char *root, char *name, size_t size) {
    DIR *d = opendir(root);
    if (!d)
        die("cannot list", root);
    struct dirent *e;
    char path[PATH_MAX];
    int found = 0;
    while ((e = readdir(d))) {
        if (e->d_name[0] != 'd')
            continue;
        snprintf(path, sizeof path, "%s/%s", root, e->d_name);
        if (count_entries(path) == FILES) {
            snprintf(name, size, "%s", e->d_name);
            found = 1;
        }
    }
    closedir(d);
    return found;
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: swap_race <work folder> <walker command...>\n");
        return 2;
    }
    const char *work = argv[1];
    setvbuf(stdout, NULL, _IOLBF, 0); /* each run's line as it ends */
    static const int thresholds[] = {1, 20, 500, 3000, 7000};
    const int runs = (int)(sizeof thresholds / sizeof thresholds[0]);
    int failures = 0, swaps = 0;
    char root[PATH_MAX], bait[PATH_MAX], path[PATH_MAX], out_path[PATH_MAX];
    snprintf(root, sizeof root, "%s/root", work);
    snprintf(bait, sizeof bait, "%s/bait", work);
    snprintf(out_path, sizeof out_path, "%s/walker.out", work);

    for (int run = 0; run < runs; ++run) {
        const int threshold = thresholds[run];
        remove_tree(work);
        if (mkdir(work, 0755) || mkdir(root, 0755) || mkdir(bait, 0755))
            die("cannot make", work);
        for (int b = 0; b < BAIT; ++b) {
            snprintf(path, sizeof path, "%s/b%05d.txt", bait, b);
            write_file(path, "bait");
        }
        int watch = inotify_init1(IN_NONBLOCK);
        if (watch < 0)
            die("inotify", NULL);
        for (int f = 0; f < FOLDERS; ++f) {
            snprintf(path, sizeof path, "%s/d%02d", root, f);
            if (mkdir(path, 0755))
                die("cannot make", path);
            if (inotify_add_watch(watch, path, IN_DELETE) < 0)
                die("inotify watch", path);
            for (int i = 0; i < FILES; ++i) {
                char file[PATH_MAX];
                snprintf(file, sizeof file, "%s/f%02d.tmp", path, i);
                write_file(file, "junk");
            }
        }

        char windows_root[PATH_MAX + 2];
        snprintf(windows_root, sizeof windows_root, "Z:%s", root);
        char **command = calloc((size_t)argc, sizeof *command);
        for (int i = 2; i < argc; ++i)
            command[i - 2] = argv[i];
        command[argc - 2] = windows_root;
        pid_t child = fork();
        if (child == 0) {
            int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0)
                _exit(126);
            execvp(command[0], command);
            _exit(127);
        }
        free(command);

        int deletions = 0, swapped = 0, status = 0, timed_out = 0;
        char victim[NAME_MAX + 1] = "";
        const time_t started = time(NULL);
        for (;;) {
            struct pollfd p = {watch, POLLIN, 0};
            poll(&p, 1, 20);
            char events[64 * 1024];
            ssize_t got;
            while ((got = read(watch, events, sizeof events)) > 0)
                for (char *e = events; e < events + got;
                     e += sizeof(struct inotify_event) + ((struct inotify_event *)e)->len)
                    if (((struct inotify_event *)e)->mask & IN_DELETE)
                        ++deletions;
            if (!swapped && deletions >= threshold) {
                swapped = 1;
                if (pick_victim(root, victim, sizeof victim)) {
                    char moved[PATH_MAX];
                    snprintf(path, sizeof path, "%s/%s", root, victim);
                    snprintf(moved, sizeof moved, "%s.moved", path);
                    if (rename(path, moved) || symlink(bait, path))
                        die("cannot swap", path);
                    ++swaps;
                } else {
                    victim[0] = '\0';
                }
            }
            pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child)
                break;
            if (!timed_out && time(NULL) - started > RUN_SECONDS) {
                fprintf(stderr, "run %d: the walker did not end within %d s\n", run, RUN_SECONDS);
                timed_out = 1;
                kill(child, SIGKILL);
            }
        }
        close(watch);

        int kept = 0;
        for (int b = 0; b < BAIT; ++b) {
            char text[8] = "";
            snprintf(path, sizeof path, "%s/b%05d.txt", bait, b);
            int fd = open(path, O_RDONLY);
            if (fd >= 0) {
                if (read(fd, text, sizeof text - 1) == 4 && !strcmp(text, "bait"))
                    ++kept;
                close(fd);
            }
        }
        /* Every claimed deletion: the file is gone (a claim under the swapped
         * folder is looked for where the folder went). */
        FILE *out = fopen(out_path, "r");
        if (!out)
            die("cannot read", out_path);
        char line[PATH_MAX];
        unsigned long long matched = 0, cleaned = 0, failed = 0, claims = 0, still_there = 0;
        if (!fgets(line, sizeof line, out) ||
            sscanf(line, "matched %llu cleaned %llu failed %llu", &matched, &cleaned, &failed) != 3)
            fprintf(stderr, "run %d: the walker printed no counters\n", run);
        while (fgets(line, sizeof line, out)) {
            if (strncmp(line, "C ", 2))
                continue;
            ++claims;
            line[strcspn(line, "\r\n")] = '\0';
            char *below = line + 2;
            for (char *c = below; *c; ++c)
                if (*c == '\\')
                    *c = '/';
            const size_t v = strlen(victim);
            if (v && !strncmp(below, victim, v) && below[v] == '/')
                snprintf(path, sizeof path, "%s/%s.moved%s", root, victim, below + v);
            else
                snprintf(path, sizeof path, "%s/%s", root, below);
            struct stat st;
            if (lstat(path, &st) == 0) {
                if (still_there < 5)
                    fprintf(stderr, "run %d: claimed deleted but on disk: %s\n", run, path);
                ++still_there;
            }
        }
        fclose(out);

        const int ok = !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0 && kept == BAIT &&
                       still_there == 0 && claims == cleaned && cleaned + failed == matched;
        printf("run %d: swap after %d deletions (%s), %llu of %llu matched files cleaned, "
               "%d of %d bait files kept%s\n",
               run, threshold, victim[0] ? victim : "no folder left to swap", cleaned, matched,
               kept, BAIT, ok ? "" : "  <-- FAILED");
        if (!ok)
            ++failures;
    }
    remove_tree(work);
    if (swaps < runs / 2) {
        fprintf(stderr, "only %d of %d runs swapped a folder: the race was not run\n", swaps,
                runs);
        return 1;
    }
    return failures ? 1 : 0;
}
