#error "OpenGL ES is the renderer's own (engine/render): draw through its libraries instead"
