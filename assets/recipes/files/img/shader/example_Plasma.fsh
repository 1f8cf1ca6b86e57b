#version 300 es
// Animated water plasma over the water picture and the fish: soft, translucent blue-green bands
// that drift around the centre, so the water below still shows through.
// Uniforms: resolution (pixels of the drawn area), center (pixels), u_time (seconds since start).
precision mediump float;

uniform vec2 resolution;
uniform vec2 center;
uniform float u_time;

out vec4 fragColor;

void main() {
    vec2 size = max(resolution, vec2(1.0));
    vec2 p = (gl_FragCoord.xy - center) / min(size.x, size.y) * 6.0;
    float t = u_time * 0.6;
    float v = sin(p.x + t);
    v += sin((p.y + t) * 0.5);
    v += sin((p.x + p.y + t) * 0.5);
    vec2 c = p + vec2(sin(t / 3.0), cos(t / 2.0)) * 2.0;
    v += sin(sqrt(c.x * c.x + c.y * c.y + 1.0) + t);
    v *= 0.5;
    vec3 deep = vec3(0.05, 0.30, 0.55);
    vec3 shallow = vec3(0.20, 0.75, 0.70);
    vec3 colour = mix(deep, shallow, 0.5 + 0.5 * sin(v * 3.14159));
    colour += vec3(0.08) * (0.5 + 0.5 * cos(v * 6.28318));
    float light = 0.5 + 0.5 * sin(v * 3.14159);
    fragColor = vec4(colour, 0.22 + 0.18 * light);
}
