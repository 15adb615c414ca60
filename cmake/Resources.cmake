# oceliva_embed_resource(TARGET <object library> TYPE <type name> ID <id> FILE <path> [DEPENDS <target or file>...])
# Embeds the file's bytes into TARGET and registers them as the custom resource (TYPE, ID) of the
# program's resource table, as a resource compiler would.
function(oceliva_embed_resource)
  cmake_parse_arguments(R "" "TARGET;TYPE;ID;FILE" "DEPENDS" ${ARGN})
  set(sym "oceliva_res_${R_TYPE}_${R_ID}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${R_TYPE}_${R_ID}.cpp")
  file(CONFIGURE OUTPUT "${out}" CONTENT [[
// Generated: embeds @R_FILE@ as resource "@R_TYPE@" @R_ID@.
#include "platform/resource_table.h"
__asm__(".section .rodata\n.balign 16\n.global @sym@\n.hidden @sym@\n@sym@:\n"
        ".incbin \"@R_FILE@\"\n.global @sym@_end\n.hidden @sym@_end\n@sym@_end:\n.previous\n");
extern "C" const unsigned char @sym@[], @sym@_end[];
static const platform::EmbeddedResource kResource("@R_TYPE@", @R_ID@, @sym@, static_cast<size_t>(@sym@_end - @sym@));
]] @ONLY)
  set_source_files_properties("${out}" TARGET_DIRECTORY ${R_TARGET} PROPERTIES OBJECT_DEPENDS "${R_FILE}")
  target_sources(${R_TARGET} PRIVATE "${out}")
  if(R_DEPENDS)
    add_dependencies(${R_TARGET} ${R_DEPENDS})
  endif()
endfunction()
