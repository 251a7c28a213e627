// Entry of every GL test program: one real freeglut window (800 x 600, the
// game's layout) is opened before the tests run, so the tests draw into a
// real context. The tests run in a scratch working directory (linked to the
// pictures of the build directory), so the voxel-map caches the shapes write
// go there and vanish with it.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "../support/scratch_dir.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("Quox GL test");
    glutDisplayFunc([] {});
    glutMainLoopEvent();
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
