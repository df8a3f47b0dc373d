function same = quillonSameBits(a, b)
  % True when two lists of results have the same sizes and bits (two NaN
  % entries count as equal).
  same = numel(a) == numel(b) && ...
         all(cellfun(@(x, y) isequal(size(x), size(y)) && ...
                     all(x(:) == y(:) | (isnan(x(:)) & isnan(y(:)))), a, b));
end
