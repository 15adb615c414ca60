# "RESF" 123: the tentacle strands, point sprites placed on a uniform cubic B-spline. The nine
# one-hot weights of a vertex pick its segment's matrix; sprites shrink towards the tip and with distance.
parameter float4x4 modelViewProj
parameter float4x4 matrixWorld
parameter float4x4 m_ms[9]
parameter float4 veye
parameter float scale
parameter float intensity
parameter float choise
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

program strand_vertex
in vec3 POSITION0;
in vec3 POSITION1;
in vec3 POSITION2;
in float TEXCOORD0;
in float TEXCOORD1;
out vec4 shade;
void main() {
    mat4 m = POSITION0.x * m_ms[0] + POSITION0.y * m_ms[1] + POSITION0.z * m_ms[2] +
             POSITION1.x * m_ms[3] + POSITION1.y * m_ms[4] + POSITION1.z * m_ms[5] +
             POSITION2.x * m_ms[6] + POSITION2.y * m_ms[7] + POSITION2.z * m_ms[8];
    float u = TEXCOORD0;
    vec3 p = (vec4(u * u * u, u * u, u, 1.0) * m).xyz / 6.0;
    vec4 pc = vec4(p, 1.0) * modelViewProj;
    // The distance is measured on the clip-space position, as the strands always were.
    float d = distance((pc * matrixWorld).xyz, veye.xyz);
    gl_Position = pc;
    gl_PointSize = 3.0 * scale * exp2(-0.0005 * d) * (1.0 - 0.6 * TEXCOORD1);
    shade = vec4(vec3(exp2(-0.0045 * d)), 1.0);
}
end

program strand_fragment
in vec4 shade;
out vec4 colour;
void main() {
    vec4 t = clamp(texture(ColorSamp0, gl_PointCoord) * vec4(0.8, 1.0, 2.0, 1.0), 0.0, 1.0);
    vec4 c = choise * t + (1.0 - choise) * shade.r;
    colour = clamp(vec4(c.rgb * intensity, c.a), 0.0, 1.0);
}
end

technique T0
    pass P0
        D3DRS_LIGHTING FALSE
        vertex strand_vertex
        fragment strand_fragment
    end
end
