#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

uniform mat4 mvp_matrix;
uniform mat4 model_matrix;
uniform vec3 lightDirection;

attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec3 a_normal;

varying vec2 v_texcoord;
varying float v_light;

void main()
{
    gl_Position = mvp_matrix * model_matrix * a_position;
    // The projection's depth runs backwards; turn it into ordinary depth.
    gl_Position.z = gl_Position.w - gl_Position.z;
    v_texcoord = a_texcoord;
    vec3 normal = normalize((model_matrix * vec4(a_normal, 0.0)).xyz);
    v_light = 0.45 + 0.55 * max(0.0, dot(normal, normalize(lightDirection)));
}
