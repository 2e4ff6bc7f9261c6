# ductora_compress(TARGET FILE...): target TARGET, built by default, makes FILE.gz beside each
# FILE as Debian keeps manual pages and changelogs (best compression, no name or time inside).
find_program(GZIP_PROGRAM gzip REQUIRED)
function(ductora_compress target)
  set(outputs)
  foreach(file ${ARGN})
    add_custom_command(
      OUTPUT ${file}.gz
      COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${file}
      DEPENDS ${file}
      VERBATIM)
    list(APPEND outputs ${file}.gz)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
