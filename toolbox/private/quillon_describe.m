function d = quillon_describe(value)
%quillon_describe  What an argument is, for messages: 'the double -1', '5 x 9 double', 'sparse 3 x 1 double'.
  if (isnumeric(value) || islogical(value)) && isscalar(value) && isreal(value) && ~issparse(value)
    d = sprintf('the %s %s', class(value), num2str(double(value)));
    return;
  end
  dims = strjoin(arrayfun(@(n) sprintf('%d', n), size(value), 'UniformOutput', false), ' x ');
  d = sprintf('%s %s', dims, class(value));
  if issparse(value)
    d = ['sparse ' d];
  elseif isnumeric(value) && ~isreal(value)
    d = ['complex ' d];
  end
end
