function quillonAssertClose(a, b, tol, what)
  % Two lists of results, every entry within tol relative to the reference.
  for j = 1:numel(b)
    assert(size(a{j}), size(b{j}));
    relative = abs(a{j}(:) - b{j}(:)) ./ abs(b{j}(:));
    relative(a{j}(:) == b{j}(:)) = 0;
    relative(isnan(relative)) = Inf;
    if any(relative > tol)
      error('quillon:close', '%s: result %d off by %.3g relative', what, j, max(relative));
    end
  end
end
