// The spiky alien's body list in a real GL context: what it sends down the
// pipeline (read back in feedback mode), and how it looks lit and culled.
#include "geometry/dodecahedron.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "gl_frame.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int VIEW = 600;
constexpr float SCALE = 0.2f;  // keeps the whole body inside the clip volume

// Where a body point lands in the 600 x 600 viewport under the feedback set-up.
float windowX(const float* p) { return (p[0] * SCALE + 1.0f) * VIEW / 2; }
float windowY(const float* p) { return (p[1] * SCALE + 1.0f) * VIEW / 2; }

struct FedVertex {
    float x, y, s, t;
};

// Every vertex of every polygon the list draws, in the order GL hands them
// back (it may split a pentagon into triangles).
std::vector<std::vector<FedVertex>> feedbackPolygons(GLuint list)
{
    glViewport(0, 0, VIEW, VIEW);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(SCALE, SCALE, SCALE);
    glDisable(GL_CULL_FACE);
    std::vector<GLfloat> buffer(20000);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    int count = glRenderMode(GL_RENDER);
    glLoadIdentity();

    std::vector<std::vector<FedVertex>> polygons;
    const int perVertex = 3 + 4 + 4;  // window xyz, RGBA, STRQ
    for (int i = 0; i < count;) {
        if (int(buffer[i]) != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << buffer[i];
            break;
        }
        int n = int(buffer[i + 1]);
        std::vector<FedVertex> polygon;
        for (int v = 0; v < n; ++v) {
            const GLfloat* p = &buffer[i + 2 + v * perVertex];
            polygon.push_back({p[0], p[1], p[7], p[8]});
        }
        polygons.push_back(polygon);
        i += 2 + n * perVertex;
    }
    return polygons;
}

TEST(DodecahedronList, CompilesAndFillsTheTables)
{
    for (int u = 0; u < 12; ++u)
        faceNormals[u][0] = faceNormals[u][1] = faceNormals[u][2] = 0;
    GLuint list = buildDodecahedron();
    EXPECT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_NEAR(faceNormals[11][2], 1.0f, 1e-6f);
    EXPECT_NEAR(faceNormals[0][2], -1.0f, 1e-6f);
    glDeleteLists(list, 1);
}

// Each face is drawn in table order with its corners, and every face carries
// the same five texture points, whatever way GL splits the pentagon.
TEST(DodecahedronList, DrawsEveryFaceWithItsTexturePoints)
{
    GLuint list = buildDodecahedron();
    std::vector<std::vector<FedVertex>> polygons = feedbackPolygons(list);
    ASSERT_FALSE(polygons.empty());
    ASSERT_EQ(polygons.size() % 12, 0u) << "every face should be split the same way";
    const size_t perFace = polygons.size() / 12;
    const float pi = 3.14159265f;
    for (int u = 0; u < 12; ++u) {
        SCOPED_TRACE("face " + std::to_string(u));
        std::set<int> cornersSeen;
        for (size_t j = 0; j < perFace; ++j) {
            for (const FedVertex& v : polygons[u * perFace + j]) {
                int k = -1;
                for (int c = 0; c < 5; ++c) {
                    const float* corner = dodecahedronFaces[u][c];
                    if (std::fabs(windowX(corner) - v.x) < 0.01f && std::fabs(windowY(corner) - v.y) < 0.01f)
                        k = c;
                }
                ASSERT_GE(k, 0) << "vertex at (" << v.x << ", " << v.y << ") is not a corner of the face";
                cornersSeen.insert(k);
                EXPECT_NEAR(v.s, 0.5f + 0.5f * std::cos(k * pi / 6), 1e-5f) << "corner " << k;
                EXPECT_NEAR(v.t, 0.5f - 0.5f * std::sin(k * pi / 6), 1e-5f) << "corner " << k;
            }
        }
        EXPECT_EQ(cornersSeen.size(), 5u);
    }
    glDeleteLists(list, 1);
}

// Seen from above with back faces culled, the nearest surface is the top face
// (so the faces wind counter-clockwise from outside), and a light from the
// viewer lights it fully (so its normal points out).
TEST(DodecahedronList, FrontFacesFaceOutwardAndCatchTheLight)
{
    GLuint list = buildDodecahedron();
    glViewport(0, 0, VIEW, VIEW);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.1, 600.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -10);

    const float towardViewer[] = {0, 0, 1, 0}, black[] = {0, 0, 0, 1}, white[] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, towardViewer);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glCallList(list);
    glFinish();

    GLfloat depth = 0;
    glReadPixels(VIEW / 2, VIEW / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    GLdouble model[16], projection[16], wx, wy, top, bottom;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(0, 0, faceCentres[11][2], model, projection, viewport, &wx, &wy, &top);
    gluProject(0, 0, faceCentres[0][2], model, projection, viewport, &wx, &wy, &bottom);
    EXPECT_NEAR(depth, top, 1e-4);
    EXPECT_GT(std::fabs(top - bottom), 1e-3);

    unsigned char centre[3] = {0, 0, 0}, outside[3] = {9, 9, 9};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(VIEW / 2, VIEW / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    glReadPixels(VIEW / 2 + 290, VIEW / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, outside);  // past the silhouette
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(centre[i], 250) << "channel " << i;
        EXPECT_EQ(outside[i], 0) << "channel " << i;
    }

    // What was drawn, for a person to look at.
    std::vector<unsigned char> pixels(VIEW * VIEW * 3);
    glReadPixels(0, 0, VIEW, VIEW, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    gltest::savePicture("dodecahedron", VIEW, VIEW, pixels.data());

    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDeleteLists(list, 1);
}

}  // namespace
