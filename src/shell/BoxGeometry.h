#pragma once

#include <QList>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QPoint>
#include <QSize>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <array>

class QOpenGLShaderProgram;

namespace opengl {

// One vertex as the buffers hold it: 36 bytes, no gaps.
struct VertexData {
    QVector4D position;
    QVector2D texCoord;
    QVector3D normal;
};
static_assert(sizeof(VertexData) == 36);

// One textured box of the player model: its buffers, built once from size,
// centre and skin block, and the model matrix that poses and tilts go into.
class BoxGeometry : protected QOpenGLFunctions {
public:
    static constexpr int IndexCount = 34;

    BoxGeometry(QVector3D size, QVector3D position, QPoint block, QVector3D textureDim, QSize textureSize = { 64, 64 });
    virtual ~BoxGeometry();

    void draw(QOpenGLShaderProgram* program);
    void rotate(float angle, const QVector3D& axis);
    void scale(const QVector3D& factors);
    void rotateAround(const QVector3D& axis, const QVector3D& pivot, float angle);
    void resetTransform() { m_matrix.setToIdentity(); }
    void setModelMatrix(const QMatrix4x4& matrix) { m_matrix = matrix; }

    const QMatrix4x4& modelMatrixForTests() const { return m_matrix; }
    // The box's corners as drawn, its transform applied.
    QList<QVector3D> corners() const;

    // The 24 vertex records the box uploads, in cube order.
    static std::array<VertexData, 24> vertices(QVector3D size, QVector3D position, QPoint block, QVector3D textureDim,
                                                QSize textureSize);
    // The shared strip of 34 indices.
    static const std::array<quint16, IndexCount>& indices();
    // The background plane: four corners at z -0.5, drawn as a strip of 0, 1, 2, 3, 3.
    static BoxGeometry* createPlane();

private:
    BoxGeometry();

    QOpenGLBuffer m_vertexBuffer{ QOpenGLBuffer::VertexBuffer };
    QOpenGLBuffer m_indexBuffer{ QOpenGLBuffer::IndexBuffer };
    QVector3D m_size;
    QVector3D m_position;
    QMatrix4x4 m_matrix;
    int m_indexCount = IndexCount;
};

}  // namespace opengl
