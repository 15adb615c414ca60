# "RESF" 122: the bell parts, blended from three keyframes. "T0" glows at the rim, where the
# surface is seen edge-on; "T1" cycles its colours along v and gives way to `green` with distance.
parameter float4x4 modelViewProj
parameter float fWeight0
parameter float fWeight1
parameter float fWeight2
parameter float4x4 matrixWorld
parameter float4 veye
parameter float gtime
parameter float4 green
parameter texture renderTexture0

sampler ColorSamp0
    texture renderTexture0
    D3DSAMP_ADDRESSU D3DTADDRESS_CLAMP
    D3DSAMP_ADDRESSV D3DTADDRESS_CLAMP
    D3DSAMP_ADDRESSW D3DTADDRESS_CLAMP
    D3DSAMP_MIPFILTER D3DTEXF_LINEAR
    D3DSAMP_MINFILTER D3DTEXF_LINEAR
    D3DSAMP_MAGFILTER D3DTEXF_LINEAR
end

program rim_vertex
in vec3 POSITION0;
in vec3 POSITION1;
in vec3 POSITION2;
in vec3 NORMAL0;
in vec3 NORMAL1;
in vec3 NORMAL2;
in vec2 TEXCOORD0;
out vec4 shade;
out vec2 uv;
void main() {
    vec3 p = fWeight0 * POSITION0 + fWeight1 * POSITION1 + fWeight2 * POSITION2;
    vec3 n = normalize(fWeight0 * NORMAL0 + fWeight1 * NORMAL1 + fWeight2 * NORMAL2);
    vec3 pw = (vec4(p, 1.0) * matrixWorld).xyz;
    // Not normalised again: the world scaling keeps c below 1 even facing the eye.
    vec3 nw = n * mat3(matrixWorld);
    float c = dot(normalize(pw - veye.xyz), nw);
    // (1 - c^2)^10 by multiplication, defined for every c.
    float t = 1.0 - c * c;
    float t2 = t * t;
    float t8 = t2 * t2 * t2 * t2;
    shade = vec4(clamp(t8 * t2, 0.0, 1.0));
    gl_Position = vec4(p, 1.0) * modelViewProj;
    uv = TEXCOORD0;
}
end

program rim_fragment
in vec4 shade;
in vec2 uv;
out vec4 colour;
void main() {
    float r = shade.a;
    vec3 t = texture(ColorSamp0, uv).rgb;
    colour = clamp(vec4(r * (r * t + (1.0 - r) * green.rgb), r), 0.0, 1.0);
}
end

program cycle_vertex
in vec3 POSITION0;
in vec3 POSITION1;
in vec3 POSITION2;
in vec2 TEXCOORD0;
out vec4 shade;
out vec2 uv;
void main() {
    vec3 p = fWeight0 * POSITION0 + fWeight1 * POSITION1 + fWeight2 * POSITION2;
    vec3 pw = (vec4(p, 1.0) * matrixWorld).xyz;
    vec3 cycle = 0.5 * (1.0 + sin(gtime * vec3(9.55, 9.25, 9.35) + 8.0 * TEXCOORD0.y));
    shade = clamp(vec4(cycle, exp2(-0.005 * distance(pw, veye.xyz))), 0.0, 1.0);
    gl_Position = vec4(p, 1.0) * modelViewProj;
    uv = TEXCOORD0;
}
end

program cycle_fragment
in vec4 shade;
in vec2 uv;
out vec4 colour;
void main() {
    float a = shade.a;
    colour = clamp(a * shade + (1.0 - a) * green, 0.0, 1.0);
}
end

technique T0
    pass P0
        D3DRS_LIGHTING FALSE
        vertex rim_vertex
        fragment rim_fragment
    end
end

technique T1
    pass P0
        D3DRS_LIGHTING FALSE
        vertex cycle_vertex
        fragment cycle_fragment
    end
end
