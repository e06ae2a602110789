if(VELKIN_SANITIZE)
  add_compile_options(-fsanitize=${VELKIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VELKIN_SANITIZE})
endif()
