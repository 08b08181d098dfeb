import java.util.*;

// The collection classes' members where they behave as in Java SE: lists,
// queues, stacks, maps and sets with their views, and the static helpers.
public class CollectionsApi {
    static final class Key {
        final String name;

        Key(String name) {
            this.name = name;
        }

        public boolean equals(Object o) {
            return o instanceof Key && ((Key) o).name.equals(name);
        }

        public int hashCode() {
            return name.length();
        }

        public String toString() {
            return "<" + name + ">";
        }
    }

    // The lookup fallback is found from the receiver's class, so a game's
    // own subclass answers like the library's class.
    static final class Table extends Hashtable {
        Table() {
            super(3);
        }
    }

    public static void main(String[] args) {
        vectorAndStack();
        subclassedTable();
        lists();
        maps();
        sets();
        helpers();
    }

    static void vectorAndStack() {
        final Vector v = new Vector();
        for (int i = 0; i < 5; i++)
            v.addElement("e" + i);
        v.insertElementAt("first", 0);
        v.insertElementAt("last", v.size());
        v.setElementAt("E2", 3);
        v.removeElementAt(1);
        v.addElement(null);
        v.addElement("e3");
        Show.line("vector", v);
        Show.line("first and last", v.firstElement() + " " + v.lastElement() + " " + v.elementAt(2));
        Show.line("indexOf", v.indexOf("e3") + " " + v.indexOf("e3", 4) + " " + v.indexOf(null) + " " + v.indexOf("none"));
        Show.line("lastIndexOf", v.lastIndexOf("e3") + " " + v.lastIndexOf("e3", 5) + " " + v.lastIndexOf(null, 4));
        Show.line("contains", v.contains("E2") + " " + v.contains("e2") + " " + v.contains(null));
        Show.line("removeElement", v.removeElement("e3") + " " + v.removeElement("none") + " " + v);
        Show.line("get set add remove", v.get(1) + " " + v.set(1, "S") + " " + v.add("tail") + " " + v.remove(0) + " "
                + v.remove("tail") + " " + v);
        v.add(2, "mid");
        Object[] copy = new Object[v.size()];
        v.copyInto(copy);
        Show.line("copyInto", Arrays.toString(copy) + " " + Arrays.toString(v.toArray()));
        StringBuffer walk = new StringBuffer();
        for (Enumeration e = v.elements(); e.hasMoreElements();)
            walk.append(e.nextElement()).append(' ');
        Show.line("elements", walk.toString().trim());
        Iterator it = v.iterator();
        while (it.hasNext()) {
            if (it.next() == null)
                it.remove();
        }
        Show.line("iterator remove", v);
        Show.thrown("elementAt(size)", new Show() {
            void run() {
                v.elementAt(v.size());
            }
        });
        Show.thrown("setElementAt(size)", new Show() {
            void run() {
                v.setElementAt("x", v.size());
            }
        });
        Show.thrown("lastIndexOf(o, size)", new Show() {
            void run() {
                v.lastIndexOf("x", v.size());
            }
        });
        Show.thrown("get(size)", new Show() {
            void run() {
                v.get(v.size());
            }
        });
        Show.thrown("iterator remove twice", new Show() {
            void run() {
                Iterator i = v.iterator();
                i.next();
                i.remove();
                i.remove();
            }
        });
        v.removeAllElements();
        Show.line("removeAllElements", v + " " + v.isEmpty() + " " + v.size());
        Show.thrown("firstElement of empty", new Show() {
            void run() {
                v.firstElement();
            }
        });
        Show.thrown("next past the end", new Show() {
            void run() {
                v.iterator().next();
            }
        });

        final Stack s = new Stack();
        Show.line("push returns it", s.push("a") + " " + s.push("b") + " " + s.push("a"));
        Show.line("search", s.search("a") + " " + s.search("b") + " " + s.search("z"));
        Show.line("peek pop", s.peek() + " " + s.pop() + " " + s.pop() + " " + s.empty() + " " + s.pop() + " " + s.empty());
        Show.thrown("pop of empty", new Show() {
            void run() {
                s.pop();
            }
        });
        Show.thrown("peek of empty", new Show() {
            void run() {
                s.peek();
            }
        });
    }

    static void subclassedTable() {
        Table t = new Table();
        t.put(new Key("ab"), "key ab");
        t.put("ab", "string ab");
        t.put(new Key("cd"), "key cd");
        t.put(new Integer(2), "int 2");
        Show.line("subclassed Hashtable", t.get(new Key("cd")) + " " + t.get("ab") + " " + t.get(new Integer(2)) + " "
                + t.containsKey(new Key("ef")) + " " + t.size() + " " + Show.keys(t.keys()) + " " + Show.keys(t.elements()));
    }

    static void lists() {
        final ArrayList a = new ArrayList();
        for (int i = 0; i < 6; i++)
            a.add(new Integer(i * 2));
        a.add(0, "head");
        a.add(a.size(), "tail");
        a.addAll(Arrays.asList(new Object[] { "x", null }));
        a.addAll(2, Arrays.asList(new Object[] { "in1", "in2" }));
        Show.line("list", a + " " + a.size());
        Show.line("indexOf", a.indexOf(new Integer(4)) + " " + a.lastIndexOf(null) + " " + a.indexOf("none") + " "
                + a.contains("x"));
        Show.line("remove", a.remove(0) + " " + a.remove("tail") + " " + a.remove("none") + " " + a.remove(null) + " " + a);
        Show.line("set", a.set(0, "IN1") + " " + a.get(0));
        ArrayList evens = new ArrayList();
        evens.add(new Integer(0));
        evens.add(new Integer(4));
        evens.add(new Integer(8));
        ArrayList b = new ArrayList(a);
        Show.line("removeAll", b.removeAll(evens) + " " + b);
        b = new ArrayList(a);
        Show.line("retainAll", b.retainAll(evens) + " " + b + " " + b.containsAll(evens) + " " + a.containsAll(evens));
        Show.line("equals and hashCode", b.equals(evens) + " " + (b.hashCode() == evens.hashCode()) + " " + evens.hashCode()
                + " " + b.equals(new ArrayList()));
        Show.line("toArray", Arrays.toString(a.toArray()));
        String[] small = new String[1];
        String[] big = { "a", "b", "c", "d", "e" };
        ArrayList strings = new ArrayList();
        strings.add("p");
        strings.add("q");
        Object[] grown = strings.toArray(small);
        Show.line("toArray(short)", (grown != small) + " " + grown.getClass().getName() + " " + Arrays.toString(grown));
        Show.line("toArray(long)", (strings.toArray(big) == big) + " " + Arrays.toString(big));
        Iterator it = a.iterator();
        while (it.hasNext()) {
            Object o = it.next();
            if (o instanceof Integer && ((Integer) o).intValue() > 4)
                it.remove();
        }
        Show.line("iterator remove", a);
        a.add(a);
        Show.line("self in toString", a);
        a.clear();
        Show.line("clear", a + " " + a.isEmpty());
        Show.thrown("ArrayList(-1)", new Show() {
            void run() {
                new ArrayList(-1);
            }
        });
        Show.thrown("removeAll(null)", new Show() {
            void run() {
                a.removeAll(null);
            }
        });

        final LinkedList q = new LinkedList();
        q.offer("1");
        q.addLast("2");
        q.addFirst("0");
        q.push("-1");
        q.offerFirst("-2");
        q.offerLast("3");
        Show.line("deque", q);
        Show.line("peeks", q.peek() + " " + q.peekFirst() + " " + q.peekLast() + " " + q.element() + " " + q.getFirst() + " "
                + q.getLast());
        Show.line("takes", q.poll() + " " + q.pop() + " " + q.remove() + " " + q.removeFirst() + " " + q.removeLast() + " "
                + q.pollFirst() + " " + q.pollLast() + " " + q.poll() + " " + q.peek() + " " + q);
        Show.thrown("getFirst of empty", new Show() {
            void run() {
                q.getFirst();
            }
        });
        Show.thrown("removeLast of empty", new Show() {
            void run() {
                q.removeLast();
            }
        });
        Show.thrown("element of empty", new Show() {
            void run() {
                q.element();
            }
        });
        Show.line("LinkedList(Collection)", new LinkedList(evens));
    }

    static void maps() {
        final HashMap m = new HashMap();
        Show.line("put", m.put("a", "1") + " " + m.put("a", "2") + " " + m.put(null, null) + " " + m.put("b", null));
        Show.line("get", m.get("a") + " " + m.get(null) + " " + m.get("z") + " " + m.containsKey(null) + " "
                + m.containsKey("b") + " " + m.containsValue(null) + " " + m.containsValue("2"));
        Show.line("getOrDefault", m.getOrDefault("b", "d") + " " + m.getOrDefault("z", "d"));
        Show.line("putIfAbsent", m.putIfAbsent("a", "3") + " " + m.putIfAbsent("b", "4") + " " + m.putIfAbsent("c", "5") + " "
                + m);
        Show.line("remove(k, v)", m.remove("a", "1") + " " + m.remove("a", "2") + " " + m.remove(null, null) + " " + m);
        Show.line("replace", m.replace("b", "B") + " " + m.replace("z", "Z") + " " + m.replace("c", "5", "C") + " "
                + m.replace("c", "5", "D") + " " + m);
        HashMap other = new HashMap();
        other.put("c", "C");
        other.put("b", "B");
        Show.line("equals", m.equals(other) + " " + other.equals(m) + " " + (m.hashCode() == other.hashCode()) + " "
                + m.hashCode());
        other.put("d", null);
        Show.line("equals with null value", m.equals(other) + " " + other.equals(m));
        m.put("d", null);
        HashMap self = new HashMap();
        self.put("me", self);
        Show.line("self in toString", self);
        HashMap c = (HashMap) m.clone();
        c.put("e", "E");
        Show.line("clone is shallow and apart", m + " " + c);
        HashMap big = new HashMap();
        for (int i = 0; i < 20; i++)
            big.put(new Integer(i * 5), "v" + i);
        Show.line("clone keeps order", ((HashMap) big.clone()).keySet().equals(big.keySet()) + " " + big.clone());
        Show.line("copy constructor", new HashMap(big).equals(big) + " " + new HashMap(big).keySet());

        Set keys = big.keySet();
        keys.remove(new Integer(5));
        Collection values = big.values();
        values.remove("v3");
        Iterator it = big.entrySet().iterator();
        while (it.hasNext()) {
            Map.Entry e = (Map.Entry) it.next();
            int k = ((Integer) e.getKey()).intValue();
            if (k % 10 == 0)
                it.remove();
            else if (k == 35)
                e.setValue("seven");
        }
        Show.line("views write through", big + " " + keys.size() + " " + values.size());
        Show.line("view contains", keys.contains(new Integer(35)) + " " + values.contains("seven") + " "
                + big.entrySet().contains(big.entrySet().iterator().next()));
        final Set entries = big.entrySet();
        Show.thrown("keySet add", new Show() {
            void run() {
                m.keySet().add("x");
            }
        });
        Show.thrown("iterator remove twice", new Show() {
            void run() {
                Iterator i = entries.iterator();
                i.next();
                i.remove();
                i.remove();
            }
        });
        Show.thrown("next past the end", new Show() {
            void run() {
                new HashMap().values().iterator().next();
            }
        });
        keys.clear();
        Show.line("keySet clear", big + " " + big.isEmpty());
        Show.thrown("HashMap(-1)", new Show() {
            void run() {
                new HashMap(-1);
            }
        });
        Show.thrown("HashMap(1, 0)", new Show() {
            void run() {
                new HashMap(1, 0f);
            }
        });

        HashMap custom = new HashMap();
        for (int i = 0; i < 6; i++)
            custom.put(new Key("k" + (i % 2 == 0 ? "" : "x") + i), new Integer(i));
        Show.line("custom keys", custom + " " + custom.get(new Key("kx1")) + " " + custom.containsKey(new Key("k1")));

        LinkedHashMap linked = new LinkedHashMap();
        linked.put("z", "1");
        linked.put("y", null);
        linked.put("x", "3");
        Show.line("linked views", linked.keySet() + " " + linked.values() + " " + linked.entrySet());
        Show.line("linked equals HashMap", linked.equals(new HashMap(linked)) + " " + new HashMap(linked).equals(linked) + " "
                + (linked.hashCode() == new HashMap(linked).hashCode()));
        LinkedHashMap lc = (LinkedHashMap) linked.clone();
        lc.put("w", "4");
        Show.line("linked clone", linked + " " + lc + " " + new LinkedHashMap(lc));
        Iterator li = linked.keySet().iterator();
        li.next();
        li.remove();
        Show.line("linked iterator remove", linked + " " + linked.containsKey("z") + " " + linked.size());
        linked.putAll(lc);
        Show.line("linked putAll", linked);
        Show.line("linked remove(k, v)", linked.remove("y", "x") + " " + linked.remove("y", null) + " " + linked);
    }

    static void sets() {
        HashSet s = new HashSet();
        Show.line("add", s.add("a") + " " + s.add("a") + " " + s.add(null) + " " + s.add("b"));
        Show.line("contains", s.contains("a") + " " + s.contains(null) + " " + s.contains("z") + " " + s.size());
        Show.line("remove", s.remove("a") + " " + s.remove("a") + " " + s);
        HashSet t = new HashSet(Arrays.asList(new Object[] { "b", null }));
        Show.line("equals", s.equals(t) + " " + (s.hashCode() == t.hashCode()) + " " + s.equals(new ArrayList(t)));
        HashSet c = (HashSet) s.clone();
        c.add("c");
        Show.line("clone", s + " " + c);
        HashSet big = new HashSet();
        for (int i = 0; i < 30; i++)
            big.add(new Integer(i));
        ArrayList drop = new ArrayList();
        for (int i = 0; i < 30; i += 3)
            drop.add(new Integer(i));
        big.removeAll(drop);
        Show.line("removeAll", big);
        big.retainAll(Arrays.asList(new Object[] { new Integer(1), new Integer(2), new Integer(3) }));
        Show.line("retainAll", big);
        Object[] arr = big.toArray();
        Show.line("toArray", Arrays.toString(arr) + " " + Arrays.toString(big.toArray(new Integer[0])));
        Show.line("collection toString", new HashSet() + " " + c.isEmpty());
    }

    static void helpers() {
        int[] ints = new int[6];
        Arrays.fill(ints, 7);
        Arrays.fill(ints, 1, 3, -1);
        Show.line("fill", Arrays.toString(ints));
        Object[] objs = new String[4];
        Arrays.fill(objs, "s");
        Arrays.fill(objs, 3, 4, null);
        Show.line("fill objects", Arrays.toString(objs));
        char[] chars = new char[3];
        Arrays.fill(chars, 'z');
        boolean[] flags = new boolean[2];
        Arrays.fill(flags, true);
        double[] doubles = new double[2];
        Arrays.fill(doubles, 0, 2, 0.5);
        Show.line("fill others", new String(chars) + " " + flags[0] + flags[1] + " " + (doubles[0] + doubles[1]));
        Show.thrown("fill from > to", new Show() {
            void run() {
                Arrays.fill(new int[5], 4, 2, 0);
            }
        });
        Show.thrown("fill from < 0", new Show() {
            void run() {
                Arrays.fill(new long[5], -1, 2, 0L);
            }
        });
        Show.thrown("fill to > length", new Show() {
            void run() {
                Arrays.fill(new byte[5], 0, 6, (byte) 0);
            }
        });
        Show.thrown("sort range to > length", new Show() {
            void run() {
                Arrays.sort(new Object[2], 0, 3);
            }
        });
        Show.line("copyOf longer", Arrays.toString(Arrays.copyOf(new int[] { 1, 2 }, 4)));
        Show.line("copyOf shorter", Arrays.toString(Arrays.copyOf(new byte[] { 1, 2, 3 }, 2)));
        Object[] typed = Arrays.copyOf(new String[] { "a" }, 3);
        Show.line("copyOf keeps type", typed.getClass().getName() + " " + Arrays.toString(typed));
        Show.line("copyOfRange", Arrays.toString(Arrays.copyOfRange(new long[] { 1, 2, 3, 4 }, 1, 6)) + " "
                + Arrays.toString(Arrays.copyOfRange(new Object[] { "a", "b", "c" }, 2, 2)));
        char[] cc = Arrays.copyOfRange(new char[] { 'a', 'b', 'c' }, 1, 3);
        short[] ss = Arrays.copyOf(new short[] { 9 }, 2);
        float[] ff = Arrays.copyOf(new float[] { 1.5f }, 1);
        boolean[] bb = Arrays.copyOfRange(new boolean[] { true, false }, 0, 3);
        Show.line("copy other kinds", new String(cc) + " " + ss[0] + ss[1] + " " + (ff[0] == 1.5f) + " " + bb[0] + bb[1] + bb[2]);
        Show.thrown("copyOfRange to < from", new Show() {
            void run() {
                Arrays.copyOfRange(new int[3], 2, 1);
            }
        });
        Show.line("equals", Arrays.equals(new int[] { 1, 2 }, new int[] { 1, 2 }) + " "
                + Arrays.equals(new int[] { 1 }, new int[] { 1, 2 }) + " " + Arrays.equals((byte[]) null, (byte[]) null) + " "
                + Arrays.equals(new char[0], (char[]) null) + " "
                + Arrays.equals(new Object[] { "a", null }, new Object[] { "a", null }) + " "
                + Arrays.equals(new long[] { 1 }, new long[] { 2 }) + " " + Arrays.equals(new short[] { 3 }, new short[] { 3 })
                + " " + Arrays.equals(new boolean[] { true }, new boolean[] { false }));
        Show.line("hashCode", Arrays.hashCode(new int[] { 1, 2, 3 }) + " " + Arrays.hashCode(new byte[] { -1, 0 }) + " "
                + Arrays.hashCode(new Object[] { "a", null }) + " " + Arrays.hashCode((int[]) null));
        Show.line("toString", Arrays.toString((int[]) null) + " " + Arrays.toString(new long[0]) + " "
                + Arrays.toString(new byte[] { -1, 1 }) + " " + Arrays.toString(new Object[] { null, "x" }));

        List list = Arrays.asList(new Object[] { "a", "b", "c", "d" });
        Collections.reverse(list);
        Show.line("reverse", list);
        Collections.swap(list, 0, 3);
        Show.line("swap", list);
        ArrayList target = new ArrayList();
        Show.line("addAll", Collections.addAll(target, new Object[] { "x", "y" }) + " "
                + Collections.addAll(target, new Object[0]) + " " + target);
        Show.line("Objects", Objects.equals(null, null) + " " + Objects.equals("a", null) + " " + Objects.equals("a", "a") + " "
                + Objects.hashCode(null) + " " + Objects.hash(new Object[] { "a", new Integer(1) }) + " "
                + Objects.toString(null) + " " + Objects.toString(null, "dflt") + " " + Objects.isNull(null) + " "
                + Objects.nonNull(null));
        Show.line("deepEquals", Objects.deepEquals(new Object[] { new Object[] { "a" } }, new Object[] { new Object[] { "a" } })
                + " " + Objects.deepEquals(new Object[] { "a" }, new Object[] { "b" }) + " " + Objects.deepEquals(null, "a"));
        Show.line("requireNonNullElse", Objects.requireNonNullElse(null, "else") + " " + Objects.requireNonNullElse("v", "else"));
        Show.thrown("requireNonNull", new Show() {
            void run() {
                Objects.requireNonNull(null);
            }
        });
        Show.thrown("requireNonNull with text", new Show() {
            void run() {
                Objects.requireNonNull(null, "what");
            }
        });
        Show.thrown("requireNonNullElse of two nulls", new Show() {
            void run() {
                Objects.requireNonNullElse(null, null);
            }
        });
        final Object[] mixed = { "a", new Integer(1) };
        Show.kind("sort of mixed", new Show() {
            void run() {
                Arrays.sort(mixed);
            }
        });
    }
}
