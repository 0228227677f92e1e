#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

uniform sampler2D texture;
uniform float brightness;

varying vec2 v_texcoord;
varying float v_light;

void main()
{
    vec4 color = texture2D(texture, v_texcoord);
    if (color.a < 0.1)
        discard;
    gl_FragColor = vec4(color.rgb * v_light * brightness, color.a);
}
