/* The floor of the runner's random mode: for each test folder that
 * --generate wrote (TESTS/TASK/NNNN/), twice, as the random mode runs the
 * program under test and the reference: a fresh folder with the test's
 * files (its input and any old output file), the task's program
 * (PROGRAMS/TASK/TASK) started there with posix_spawn, standard input and
 * output on /dev/null, waited for, and the folder removed. Nothing is read
 * back or compared.
 *
 * Usage: floor_runner TESTS PROGRAMS WORK */
/* glibc declares posix_spawn_file_actions_addchdir_np with it. */
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static void copy_file(const char* from, const char* to) {
  char block[65536];
  int in = open(from, O_RDONLY);
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ssize_t n;
  while (in >= 0 && out >= 0 && (n = read(in, block, sizeof block)) > 0)
    if (write(out, block, (size_t)n) != n)
      break;
  if (in >= 0)
    close(in);
  if (out >= 0)
    close(out);
}

/* Empties the folder work (files only) and removes it. */
static void remove_folder(const char* work) {
  DIR* dir = opendir(work);
  struct dirent* entry;
  char path[4096];
  while (dir != NULL && (entry = readdir(dir)) != NULL) {
    if (entry->d_name[0] == '.')
      continue;
    if (snprintf(path, sizeof path, "%s/%s", work, entry->d_name) < (int)sizeof path)
      unlink(path);
  }
  if (dir != NULL)
    closedir(dir);
  rmdir(work);
}

static int run(const char* test, const char* program, const char* work) {
  char from[4096], to[4096];
  DIR* dir = opendir(test);
  struct dirent* entry;
  mkdir(work, 0700);
  while (dir != NULL && (entry = readdir(dir)) != NULL) {
    struct stat status;
    if (entry->d_name[0] == '.' ||
        snprintf(from, sizeof from, "%s/%s", test, entry->d_name) >= (int)sizeof from ||
        snprintf(to, sizeof to, "%s/%s", work, entry->d_name) >= (int)sizeof to ||
        stat(from, &status) != 0 || !S_ISREG(status.st_mode))
      continue;
    copy_file(from, to);
  }
  if (dir != NULL)
    closedir(dir);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, work);
  char* argv[] = {(char*)program, NULL};
  pid_t child;
  int status = 0;
  if (posix_spawn(&child, program, &actions, NULL, argv, environ) == 0)
    waitpid(child, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  remove_folder(work);
  return status;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    (void)fprintf(stderr, "usage: floor_runner TESTS PROGRAMS WORK\n");
    return 2;
  }
  DIR* tasks = opendir(argv[1]);
  struct dirent* task;
  long runs = 0;
  while (tasks != NULL && (task = readdir(tasks)) != NULL) {
    if (task->d_name[0] == '.')
      continue;
    char folder[4096], program[4096], test[4096];
    if (snprintf(folder, sizeof folder, "%s/%s", argv[1], task->d_name) >= (int)sizeof folder ||
        snprintf(program, sizeof program, "%s/%s/%s", argv[2], task->d_name, task->d_name) >=
            (int)sizeof program)
      continue;
    DIR* tests = opendir(folder);
    struct dirent* entry;
    while (tests != NULL && (entry = readdir(tests)) != NULL) {
      if (entry->d_name[0] == '.')
        continue;
      if (snprintf(test, sizeof test, "%s/%s", folder, entry->d_name) >= (int)sizeof test)
        continue;
      for (int twice = 0; twice < 2; ++twice, ++runs)
        run(test, program, argv[3]);
    }
    if (tests != NULL)
      closedir(tests);
  }
  if (tasks != NULL)
    closedir(tasks);
  (void)printf("%ld\n", runs);
  return 0;
}
