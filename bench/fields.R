# Derived fields of a 4000 x 4000 grid: surface_normals() and warp_grid()
# against gradient_grid() of the same grid, fast with one octave and
# smooth with five; and the complete smooth walks (continuous = TRUE)
# against the specified ones on 128 x 128 x 128 and 32^4 grids. Default
# thread count; by bench::mark() and by single fresh calls (see
# time_calls()).
source("bench/common.R")

size <- c(4000L, 4000L)
surface <- do.call(rbind, lapply(list(c("fast", 1), c("smooth", 5)), function(v) {
  type <- v[1]
  octaves <- as.integer(v[2])
  exprs <- list(
    gradient_grid = function() gradient_grid(size, 0.01, type, seed = 1, octaves = octaves),
    surface_normals = function() surface_normals(size, 0.01, type, seed = 1, octaves = octaves),
    warp_grid = function() warp_grid(size, 0.01, type, seed = 1, octaves = octaves)
  )
  cbind(field = paste(type, octaves, if (octaves == 1) "octave" else "octaves"),
    time_calls(exprs, min_iterations = 3, fresh = 3))
}))
walks <- do.call(rbind, lapply(list(c(128L, 128L, 128L), c(32L, 32L, 32L, 32L)), function(dim) {
  exprs <- list(
    specified = function() noise_grid(dim, 0.05, "smooth", seed = 1),
    continuous = function() noise_grid(dim, 0.05, "smooth", seed = 1, continuous = TRUE)
  )
  cbind(grid = paste(dim, collapse = " x "), time_calls(exprs))
}))
save_result(list(surface = surface, walks = walks, threads = noise_threads()), "fields")
