// Entry of every GL test program: one real freeglut window (800 x 600, the
// game's layout) is opened before the tests run, so the tests draw into a
// real context. The tests run in a scratch working directory (linked to the
// pictures of the build directory), so the voxel-map caches the shapes write
// go there and vanish with it.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "../support/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>

#include <cstring>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Mesa's driver is unloaded when the window closes, before the leak check
// runs, and what it never freed would show as allocated from an unknown
// module that no suppression can name. Kept loaded to the end, it shows as
// the driver it is, and tests/sanitize/lsan.supp leaves it out.
void keepDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#endif

// freeglut, X and the GL driver keep what they allocate for the display and
// the window until the process ends. In the sanitizer build the leak check
// looks away while they set up, so that it reports what the tests and the
// game's code leave behind; everything after the window is open is checked.
void openWindow(int& argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler setUpByTheLibraries;
#endif
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("Quox GL test");
    glutDisplayFunc([] {});
    glutMainLoopEvent();
#if defined(__SANITIZE_ADDRESS__)
    keepDriverLoaded();
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    openWindow(argc, argv);
    int result;
    {
        ScratchDir scratch;
        result = RUN_ALL_TESTS();
    }
    // Close the window while the GL driver is still whole; left to the exit
    // handlers, Mesa can tear down after parts of itself are gone.
    glFinish();
    glutDestroyWindow(glutGetWindow());
    glutMainLoopEvent();
    return result;
}
