/* Preloaded into `passerelle-cli watch` so that it cannot have folder notifications, as on a
 * network share: it must then find every file by listing the folders itself. */
#include <errno.h>

int inotify_init(void) {
    errno = ENOSYS;
    return -1;
}

int inotify_init1(int flags) {
    (void)flags;
    errno = ENOSYS;
    return -1;
}
