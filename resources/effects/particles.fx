# "RESF" 121: the particle cloud, one point sprite per particle, smaller with distance.
parameter float4x4 mViewProj
parameter float4 view_position
parameter float scale
parameter texture texsnow0

sampler ColorSamp0
    texture texsnow0
    D3DSAMP_ADDRESSU D3DTADDRESS_CLAMP
    D3DSAMP_ADDRESSV D3DTADDRESS_CLAMP
    D3DSAMP_ADDRESSW D3DTADDRESS_CLAMP
    D3DSAMP_MIPFILTER D3DTEXF_LINEAR
    D3DSAMP_MINFILTER D3DTEXF_LINEAR
    D3DSAMP_MAGFILTER D3DTEXF_LINEAR
end

program sprite_vertex
in vec3 POSITION0;
void main() {
    gl_Position = vec4(POSITION0, 1.0) * mViewProj;
    float d = distance(POSITION0, view_position.xyz / view_position.w);
    gl_PointSize = 6.0 * scale * exp2(-0.005 * d);
}
end

program sprite_fragment
out vec4 colour;
void main() {
    colour = clamp(texture(ColorSamp0, gl_PointCoord), 0.0, 1.0);
}
end

technique T0
    pass P0
        D3DRS_LIGHTING FALSE
        vertex sprite_vertex
        fragment sprite_fragment
    end
end
