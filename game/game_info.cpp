// The game library's own translation unit; game modules join it from their folders.
