# tools/libm_shim.sh runs this twice, once with the C library's sine,
# cosine and arctangents moved by its shim:
#
#   Rscript tools/libm_shim.R values FILE     saves R's own values of sin(),
#     cos(), sinpi(), cospi(), atan() and atan2(), and seamless grids of
#     every shape, surface normals, and noise on the sphere (grids, points
#     with their derivatives, a raster) to FILE
#   Rscript tools/libm_shim.R compare PLAIN SHIFTED     compares the two runs
#
# and compare prints "libm shim: N passed, M failed".
args <- commandArgs(trailingOnly = TRUE)

if (args[1] == "values") {
  library(nimbrel2)
  saveRDS(list(
    libm = c(sin = sin(1), cos = cos(1), sinpi = sinpi(0.3), cospi = cospi(0.3),
      atan = atan(0.3), atan2 = atan2(0.3, -2)),
    seamless = list(
      tile = noise_tileable(c(24, 18), seed = 1),
      tile_smooth = noise_tileable(c(7, 12), 0.4, "smooth", seed = 2, octaves = 3),
      loop_row = noise_loop(9, frames = 12, radius = 2, seed = 3),
      loop_image = noise_loop(c(5, 4), frames = 7, type = "smooth", seed = 4, octaves = 2),
      normals = surface_normals(c(30, 20), 0.05, "smooth", seed = 5, octaves = 3),
      sphere = noise_sphere(c(36, 18), 2, "smooth", seed = 6, octaves = 3),
      sphere_frames = noise_sphere(c(20, 10), 1.5, seed = 7, t = c(0, 1)),
      sphere_points = local({
        space <- noise_space("smooth", 3, seed = 8)
        on.exit(close(space))
        lon <- c(-180, 180, 0.5, 33.3, -97.25, 123.456, 1e6 + 0.1)
        sphere_gradient(space, lon, c(-90, -45.5, 0, 12.5, 60.1, 89.9, 90), 2.5, octaves = 2)
      }),
      sphere_raster = if (requireNamespace("terra", quietly = TRUE)) {
        globe <- terra::rast(ncols = 36, nrows = 18)
        terra::values(noise_rast(globe, 1 / 5e6, "smooth", seed = 9, octaves = 2, sphere = TRUE))
      }
    )
  ), args[2])
  quit(save = "no")
}

plain <- readRDS(args[2])
shifted <- readRDS(args[3])
results <- c(
  # The shim reached R: each of its functions gave another value there.
  setNames(plain$libm != shifted$libm, sprintf("the shim changes R's %s()", names(plain$libm))),
  setNames(mapply(identical, plain$seamless, shifted$seamless),
    sprintf("%s is the same with the shim", names(plain$seamless)))
)
for (what in names(results)[!results]) cat("FAILED:", what, "\n")
cat(sprintf("libm shim: %d passed, %d failed\n", sum(results), sum(!results)))
quit(save = "no", status = if (all(results)) 0 else 1)
