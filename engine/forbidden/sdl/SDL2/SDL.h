#error "SDL is the platform layer's own (engine/platform): use its window, input and sound headers instead"
