# The messages of wrong calls to the exported functions, pinned as
# snapshots: each call below is one test, named by its code, whose error
# tests/testthat/_snaps/messages.md records (a changed message shows there
# as a diff), and which names the function called.

sp <- noise_space(seed = 1)
sp4 <- noise_space(dimensions = 4, seed = 1)
closed <- noise_space(seed = 2)
close(closed)
damaged <- noise_space(seed = 3)
close(damaged)
assign("handle", NULL, envir = damaged$state)
m <- matrix(c(0.1, 0.5, 0.2, 0.9), 2)
frames <- array(m, c(2, 2, 3))
tiles <- grid_tiles(c(10, 10), 2, frequency = 0.03)
parts <- lapply(tiles, noise_grid, seed = 1)
unmarked <- lapply(tiles, function(t) noise_grid(t$dim, origin = t$origin, seed = 1))
other_parts <- lapply(grid_tiles(c(10, 10), 2, frequency = 0.05), noise_grid, seed = 1)
gradient_parts <- lapply(tiles, gradient_grid, seed = 1)
damaged_tile <- replace(tiles[[2]], "start", list(c(0L, 1L)))

wrong_calls <- list(
  noise_space = c('noise_space("medium")', "noise_space(dimensions = 5)",
    "noise_space(seed = 2^40)", "noise_space(continuous = NA)"),
  sampling = c("noise_sample()", "noise_sample(sp, y = 1)", "noise_sample(1, 1, 1)",
    "noise_sample(closed, 1, 1)", "noise_sample(damaged, 1, 1)",
    "noise_sample(structure(list(), class = 'nimbrel_space'), 1, 1)",
    "noise_sample(sp, 1:3, 1:2)", 'noise_sample(sp, "a", 1)', "noise_sample(sp, 1, 2, 3)",
    "noise_sample(sp, 1, 1, w = 1)", "noise_sample(sp, data.frame(id = 1, x = 1, y = 2))",
    "noise_sample(sp, Sys.Date(), 1)",
    "fractal_sample(sp, 1, 1, octaves = 0)", 'fractal_sample(sp, 1, 1, fractal = "turbulence")',
    "fractal_sample(sp, 1, 1, gain = 10, octaves = 400)", "gradient_sample(sp)",
    "gradient_sample(sp, 1, 1, lacunarity = -2)", "curl_sample(sp4, 1, 1, 1, 1)",
    "curl_sample(sp, x = 1)", "warp_sample(sp, 1, 1, amount = NA)",
    "warp_sample(sp, 1, 1, warp_frequency = 0)"),
  grids = c("noise_grid()", "noise_grid(5)", "noise_grid(c(65536, 65536))",
    "noise_grid(c(5, 5), frequency = 0)", "noise_grid(c(5, 5), origin = c(1, 2, 3))",
    'noise_grid(c(5, 5), type = "s")', "noise_grid(c(5, 5), seed = 1.5)",
    "noise_grid(c(16, 16), frequency = 1e12)", "noise_grid(c(4, 4), space = sp, seed = 1)",
    "noise_grid(c(4, 4, 4), space = sp)", "noise_grid(c(4, 4), space = closed)",
    "fractal_grid()", "fractal_grid(c(4, 4), octaves = 2.5)",
    "fractal_grid(c(16, 16), octaves = 1100)", "gradient_grid(c(4, NA))",
    "curl_grid(c(4, 4, 4, 4))", "warp_grid(c(4, 4), amount = Inf)",
    "surface_normals(c(0, 4))", "surface_normals(c(4, 4), zscale = 0)", "noise_frame()",
    "noise_frame(c(2, -1))", "noise_tileable()", "noise_tileable(c(4, 4, 4))",
    "noise_tileable(c(4, 4), space = sp)", "noise_loop(c(10, 10))",
    "noise_loop(4, frames = 0)", "noise_loop(4, 3, radius = -1)",
    "noise_loop(c(30000, 30000), 3)", "grid_coordinates()", "grid_coordinates(c(2, -1))"),
  tiles = c("grid_tiles(c(10, 10))", "grid_tiles(c(4, 4), 5)", "grid_tiles(c(4, 4, 4), c(1, 2))",
    "noise_grid(tiles[[1]], 0.2)", "noise_grid(tiles[[1]], origin = 0)",
    "noise_grid(damaged_tile, seed = 1)", "join_tiles(parts)", "join_tiles(rev(unmarked), tiles)",
    "join_tiles(other_parts, tiles)", "join_tiles(parts[-1], tiles)",
    "join_tiles(parts[-1], tiles[-1])", "join_tiles(gradient_parts, tiles)",
    "join_tiles(rev(replace(parts, 2, parts[1])), tiles)", "join_tiles(list(1), list(1))"),
  pictures = c("noise_raster(1:4)", 'noise_raster(m, palette = "notacolour")',
    "noise_raster(m, range = c(1, 0))", 'noise_stretch("a")', "noise_stretch(1:3, to = 1)",
    "noise_stretch(1:3, from = c(1, 0))"),
  settings = c("gen_nimbrel()", "gen_nimbrel(1, 1, t = 1)", "gen_nimbrel(1, frequency = 0)",
    "noise_threads(-1)", 'noise_simd("sse")', "is_open()", "is_open(1)", "is_open(damaged)",
    "close(damaged)"),
  gifski = c('noise_gif(frames, "no-such-folder/x.gif")', 'noise_gif(m, "x.gif")',
    'noise_gif(frames, "x.gif", fps = 200)', 'noise_gif(frames, "x.gif", palette = "notacolour")',
    'noise_gif(frames, file = c("a.gif", "b.gif"))', 'noise_gif(frames, "x.gif", scale = 2e4)'),
  terra = c('noise_spatraster(m, c(0, 1, 0, 1), crs = "EPSG:99999999")',
    "noise_spatraster(m, c(1, 0, 0, 1))", "noise_spatraster(1:4, c(0, 1, 0, 1))",
    "noise_spatraster(m)", "noise_rast()", "noise_rast(template)",
    "noise_rast(template, 0.01, z = NA)", 'noise_rast(template, 0.01, layers = "slant")',
    'noise_rast(template, 0.01, layers = "slope", z = 1)',
    "noise_rast(template, 0.01, relief = -1)",
    'noise_rast(template, 0.01, filename = "/no-such-folder/x.tif")',
    "noise_rast(template, 0.01, wopt = 1)", "noise_rast(template, 1e9)",
    "noise_rast(no_crs, 0.01)", "noise_rast(damaged_rast_tile, 0.01)", "rast_tiles(template)",
    "rast_tiles(template, 0)", "rast_tiles(rast_tile, 2)")
)

if (requireNamespace("terra", quietly = TRUE)) {
  template <- terra::rast(xmin = 0, xmax = 1000, ymin = 0, ymax = 1000, ncols = 10, nrows = 10,
    crs = "EPSG:32633")
  no_crs <- terra::rast(template)
  terra::crs(no_crs) <- ""
  rast_tile <- rast_tiles(template, 2)[[1]]
  damaged_rast_tile <- replace(rast_tile, "rows", list(c(1L, NA)))
}

for (group in names(wrong_calls)) {
  for (code in wrong_calls[[group]]) {
    test_that(code, {
      if (group %in% c("gifski", "terra")) skip_if_not_installed(group)
      call <- str2lang(code)
      rlang::inject(expect_snapshot(!!call, error = TRUE))
      expect_identical(conditionCall(expect_error(eval(call)))[[1]], call[[1]])
    })
  }
}

for (space in list(sp, sp4)) close(space)
