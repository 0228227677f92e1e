/*
 * Builds the buffers for a textured box or a flat plane and draws either as one triangle strip. A
 * box's vertices are worked out from its size, centre and skin block and uploaded once by the
 * constructor; after that it moves only through its model matrix, which draw() hands to the
 * shader. corners() repeats the vertex calculation on the CPU and applies that same matrix.
 * Construction, drawing and destruction all call OpenGL, so a context must be current for each.
 */
#include "shell/BoxGeometry.h"

#include <QOpenGLShaderProgram>

namespace opengl {

namespace {

// The unit cube, four vertices per face: front, left (+x), back, right (-x), bottom, top.
constexpr float cube[24][3] = {
    { -.5f, -.5f, .5f },  { .5f, -.5f, .5f },   { -.5f, .5f, .5f },  { .5f, .5f, .5f },
    { .5f, -.5f, .5f },   { .5f, -.5f, -.5f },  { .5f, .5f, .5f },   { .5f, .5f, -.5f },
    { .5f, -.5f, -.5f },  { -.5f, -.5f, -.5f }, { .5f, .5f, -.5f },  { -.5f, .5f, -.5f },
    { -.5f, -.5f, -.5f }, { -.5f, -.5f, .5f },  { -.5f, .5f, -.5f }, { -.5f, .5f, .5f },
    { -.5f, -.5f, -.5f }, { .5f, -.5f, -.5f },  { -.5f, -.5f, .5f }, { .5f, -.5f, .5f },
    { -.5f, .5f, .5f },   { .5f, .5f, .5f },    { -.5f, .5f, -.5f }, { .5f, .5f, -.5f },
};
constexpr float normals[6][3] = { { 0, 0, 1 }, { 1, 0, 0 }, { 0, 0, -1 }, { -1, 0, 0 }, { 0, -1, 0 }, { 0, 1, 0 } };

// The last index of one face and the first of the next are doubled, which makes triangles without
// area that join the faces: 6 * 4 + 5 * 2 = 34. Each face thus starts at an even place in the
// strip (0, 6, 12 and so on), which keeps its winding facing outwards.
constexpr std::array<quint16, BoxGeometry::IndexCount> strip = { 0,  1,  2,  3,  3,  4,  4,  5,  6,  7,  7,  8,
                                                                 8,  9,  10, 11, 11, 12, 12, 13, 14, 15, 15, 16,
                                                                 16, 17, 18, 19, 19, 20, 20, 21, 22, 23 };

}  // namespace

const std::array<quint16, BoxGeometry::IndexCount>& BoxGeometry::indices()
{
    return strip;
}

std::array<VertexData, 24> BoxGeometry::vertices(QVector3D size, QVector3D position, QPoint block, QVector3D textureDim,
                                                  QSize textureSize)
{
    const float u = block.x(), v = block.y();
    const float w = textureDim.x(), h = textureDim.y(), d = textureDim.z();
    struct Rect {
        float x0, x1, y0, y1;
    };
    // The skin unfolds as top and bottom in a first row d high, then right, front, left and back
    // side by side below it. An 8 by 8 by 8 box at block (0, 0) has its front at x 8 to 16, y 8 to
    // 16, and its back at x 24 to 32.
    const Rect top{ u + d, u + d + w, v, v + d };
    const Rect bottom{ u + d + w, u + d + 2 * w, v, v + d };
    const Rect right{ u, u + d, v + d, v + d + h };
    const Rect front{ u + d, u + d + w, v + d, v + d + h };
    const Rect left{ u + d + w, u + 2 * d + w, v + d, v + d + h };
    const Rect back{ u + 2 * d + w, u + 2 * d + 2 * w, v + d, v + d + h };
    const Rect faces[6] = { front, left, back, right, bottom, top };

    const float W = textureSize.width(), H = textureSize.height();
    // Skin pixels count from the top, texture coordinates from the bottom, so y is flipped: in a
    // 64 by 64 skin, (8, 16) becomes (0.125, 0.75).
    auto tex = [W, H](float x, float y) { return QVector2D(x / W, 1.0f - y / H); };

    QMatrix4x4 transform;
    // Matrix calls act on a point in reverse order: the cube is scaled about its own centre, then
    // moved. Swapped, the position would be scaled as well.
    transform.translate(position);
    transform.scale(size);

    std::array<VertexData, 24> out;
    for (int face = 0; face < 6; ++face) {
        const Rect& r = faces[face];
        // Sides and top: lower edge first; the bottom runs the other way.
        const std::array<QVector2D, 4> uv = face == 4
                                                 ? std::array<QVector2D, 4>{ tex(r.x0, r.y0), tex(r.x1, r.y0), tex(r.x0, r.y1), tex(r.x1, r.y1) }
                                                 : std::array<QVector2D, 4>{ tex(r.x0, r.y1), tex(r.x1, r.y1), tex(r.x0, r.y0), tex(r.x1, r.y0) };
        for (int k = 0; k < 4; ++k) {
            const int i = face * 4 + k;
            out[i].position = transform.map(QVector4D(cube[i][0], cube[i][1], cube[i][2], 1.0f));
            out[i].texCoord = uv[k];
            out[i].normal = QVector3D(normals[face][0], normals[face][1], normals[face][2]);
        }
    }
    return out;
}

// Just the positions matter here, so block and texture dimensions are zero; the texture size must
// not be, as it is a divisor. The result has 24 points, each corner once per face that meets
// there.
QList<QVector3D> BoxGeometry::corners() const
{
    QList<QVector3D> points;
    for (const VertexData& vertex : vertices(m_size, m_position, QPoint(), QVector3D(), QSize(64, 64)))
        points << m_matrix.map(vertex.position.toVector3D());
    return points;
}

BoxGeometry::BoxGeometry()
{
    initializeOpenGLFunctions();
    m_vertexBuffer.create();
    m_indexBuffer.create();
}

BoxGeometry::BoxGeometry(QVector3D size, QVector3D position, QPoint block, QVector3D textureDim, QSize textureSize)
    : BoxGeometry()
{
    m_size = size;
    m_position = position;
    const auto data = vertices(size, position, block, textureDim, textureSize);
    m_vertexBuffer.bind();
    m_vertexBuffer.allocate(data.data(), int(data.size() * sizeof(VertexData)));
    m_indexBuffer.bind();
    m_indexBuffer.allocate(strip.data(), int(strip.size() * sizeof(quint16)));
    m_indexCount = IndexCount;
}

BoxGeometry* BoxGeometry::createPlane()
{
    auto* plane = new BoxGeometry;
    const std::array<VertexData, 4> corners = { {
        { { -1, -1, -0.5f, 1 }, { 0, 0 }, { 0, 0, 1 } },
        { { 1, -1, -0.5f, 1 }, { 1, 0 }, { 0, 0, 1 } },
        { { -1, 1, -0.5f, 1 }, { 0, 1 }, { 0, 0, 1 } },
        { { 1, 1, -0.5f, 1 }, { 1, 1 }, { 0, 0, 1 } },
    } };
    const std::array<quint16, 5> order = { 0, 1, 2, 3, 3 };
    plane->m_vertexBuffer.bind();
    plane->m_vertexBuffer.allocate(corners.data(), int(corners.size() * sizeof(VertexData)));
    plane->m_indexBuffer.bind();
    plane->m_indexBuffer.allocate(order.data(), int(order.size() * sizeof(quint16)));
    plane->m_indexCount = int(order.size());
    return plane;
}

BoxGeometry::~BoxGeometry()
{
    m_vertexBuffer.destroy();
    m_indexBuffer.destroy();
}

void BoxGeometry::draw(QOpenGLShaderProgram* program)
{
    program->setUniformValue("model_matrix", m_matrix);
    m_vertexBuffer.bind();
    m_indexBuffer.bind();
    const int position = program->attributeLocation("a_position");
    program->enableAttributeArray(position);
    program->setAttributeBuffer(position, GL_FLOAT, offsetof(VertexData, position), 4, sizeof(VertexData));
    const int texcoord = program->attributeLocation("a_texcoord");
    program->enableAttributeArray(texcoord);
    program->setAttributeBuffer(texcoord, GL_FLOAT, offsetof(VertexData, texCoord), 2, sizeof(VertexData));
    const int normal = program->attributeLocation("a_normal");
    // The location is -1 when the shader has no active normal attribute.
    if (normal >= 0) {
        program->enableAttributeArray(normal);
        program->setAttributeBuffer(normal, GL_FLOAT, offsetof(VertexData, normal), 3, sizeof(VertexData));
    }
    glDrawElements(GL_TRIANGLE_STRIP, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void BoxGeometry::rotate(float angle, const QVector3D& axis)
{
    m_matrix.rotate(angle, axis);
}

void BoxGeometry::scale(const QVector3D& factors)
{
    m_matrix.scale(factors);
}

// The turn happens with the pivot moved to the origin, so the pivot itself stays put. Turning 90
// degrees about z with pivot (0, 10, 0) takes the origin to (10, 10, 0).
void BoxGeometry::rotateAround(const QVector3D& axis, const QVector3D& pivot, float angle)
{
    m_matrix.translate(pivot);
    m_matrix.rotate(angle, axis);
    m_matrix.translate(-pivot);
}

}  // namespace opengl
