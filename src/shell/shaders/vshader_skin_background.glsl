#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

attribute vec4 a_position;
attribute vec2 a_texcoord;

varying vec2 v_texcoord;
varying float v_light;

void main()
{
    gl_Position = a_position;
    v_texcoord = a_texcoord;
    v_light = 1.0;
}
